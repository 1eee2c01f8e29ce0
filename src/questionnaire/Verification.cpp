#include "Verification.h"

#include "NodeText.h"
#include "Schema.h"

#include "base/Blanks.h"

namespace etikora {

AnswerKind answerKindOf(const QString &answer)
{
    if (answer.isEmpty())
        return AnswerKind::None;
    if (answer == Schema::kYes)
        return AnswerKind::Yes;
    if (answer == Schema::kNo)
        return AnswerKind::No;
    return AnswerKind::Other;
}

QString itemTitle(const XmlNode &element)
{
    // The text is trimmed first so that leading blank lines do not make an
    // empty title.
    const QString text = nodeText(element);
    QStringView title = trimBlanks(text);
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) == QLatin1Char('\r') || title.at(i) == QLatin1Char('\n')) {
            title = title.left(i);
            break;
        }
    }
    // Blanks before the line break go too.
    return trimBlanks(title).toString();
}

namespace {

VerifiedQuestion verifiedQuestion(const XmlNode &element, int number)
{
    VerifiedQuestion question;
    question.number = number;
    question.title = itemTitle(element);
    question.answer = element.attributeText(Schema::kAnswer);
    question.kind = answerKindOf(question.answer);
    // Only read: the page of the question creates a missing remark element
    // when it shows the answer, a summary must not change the document.
    if (question.kind == AnswerKind::No) {
        question.remark
            = element.childText(Schema::kRemarkPrefix + question.answer).value_or(QString());
    }
    return question;
}

} // namespace

Verification gatherVerification(const XmlNode &rootElement)
{
    Verification verification;
    const QString groupName = Schema::kGroup;
    const QString questionName = Schema::kQuestion;

    for (XmlNode child = rootElement.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QString infoName = child.attributeText(Schema::kInfoName);
        if (!infoName.isEmpty())
            verification.informationFields.push_back(
                { infoName, child.attributeText(Schema::kInfoValue) });
        if (child.nodeName() != groupName)
            continue;

        VerifiedGroup group;
        group.number = int(verification.groups.size()) + 1;
        group.title = itemTitle(child);
        const int groupIndex = group.number - 1;
        for (XmlNode item = child.firstChild(); item; item = item.nextSibling()) {
            if (!item.isElement() || item.nodeName() != questionName)
                continue;
            const int questionIndex = int(group.questions.size());
            group.questions.push_back(verifiedQuestion(item, questionIndex + 1));
            const AnswerKind kind = group.questions.back().kind;
            const QuestionPlace place { groupIndex, questionIndex };
            ++verification.counts.total;
            if (kind == AnswerKind::None) {
                verification.unanswered.push_back(place);
                continue;
            }
            ++verification.counts.answered;
            if (kind == AnswerKind::No) {
                ++verification.counts.nonCompliant;
                verification.nonCompliances.push_back(place);
            }
        }
        verification.groups.push_back(std::move(group));
    }
    return verification;
}

} // namespace etikora
