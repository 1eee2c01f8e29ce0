#include "Verification.h"

#include "NutritionRecord.h"

#include "Footnotes.h"
#include "LabelPins.h"
#include "NodeText.h"
#include "Schema.h"

#include "base/Blanks.h"

#include <algorithm>
#include <utility>

namespace etikora {

AnswerKind answerKindOf(const QString &answer)
{
    if (answer.isEmpty())
        return AnswerKind::None;
    if (answer == Schema::kYes)
        return AnswerKind::Yes;
    if (answer == Schema::kNo)
        return AnswerKind::No;
    if (answer == Schema::kNotApplicable)
        return AnswerKind::NotApplicable;
    return AnswerKind::Other;
}

QString itemTitle(const XmlNode &element)
{
    // Only the first line is decoded from the document's UTF-8: blanks
    // (below code 33) and line breaks are single bytes there. Leading blank
    // lines do not make an empty title, and blanks before the line break go.
    const QByteArrayView utf8 = nodeTextUtf8(element);
    const qsizetype begin = nextNonBlankByte(utf8);
    qsizetype end = begin;
    while (end < utf8.size() && utf8.at(end) != '\r' && utf8.at(end) != '\n')
        ++end;
    while (end > begin && isBlankByte(utf8.at(end - 1)))
        --end;
    return QString::fromUtf8(utf8.sliced(begin, end - begin));
}

namespace {

// The question's title, and for a NIE answer its remark and the legal basis
// its finding rests on.
void readDetails(VerifiedQuestion &question, const XmlNode &element)
{
    question.title = itemTitle(element);
    // Only read: the page of the question creates a missing remark element
    // when it shows the answer, a summary must not change the document.
    if (question.kind != AnswerKind::No)
        return;
    question.remark
        = element.childText(Schema::kRemarkPrefix + question.answer).value_or(QString());
    // A finding rests on what its question and its remark cite.
    QStringList cited = citedFootnotes(nodeText(element));
    for (const QString &name : citedFootnotes(question.remark)) {
        if (!cited.contains(name))
            cited.append(name);
    }
    for (const QString &name : std::as_const(cited)) {
        const XmlNode footnote = footnoteOfItem(element, name);
        const QString text = footnote ? trimBlanks(nodeText(footnote)).toString() : QString();
        if (!text.isEmpty())
            question.legalBasis.append(text);
    }
}

VerifiedQuestion verifiedQuestion(const XmlNode &element, int number, QuestionDetails details)
{
    VerifiedQuestion question;
    question.number = number;
    question.answer = element.attributeText(Schema::kAnswer);
    question.kind = answerKindOf(question.answer);
    if (details == QuestionDetails::All || question.kind == AnswerKind::No) {
        const QString severity = element.attributeText(Schema::kSeverity);
        if (severity == Schema::kSeverityCritical || severity == Schema::kSeverityMajor
            || severity == Schema::kSeverityMinor)
            question.severity = severity;
    }
    question.toReassess = question.kind == AnswerKind::None
        && element.attributeText(Schema::kReassess) == QLatin1StringView("1");
    question.note = trimBlanks(noteText(element)).toString();
    if (details == QuestionDetails::All)
        readDetails(question, element);
    else
        question.unreadElement = element;
    return question;
}

} // namespace

void readQuestionDetails(VerifiedQuestion &question)
{
    if (!question.unreadElement)
        return;
    const XmlNode element = std::exchange(question.unreadElement, XmlNode());
    readDetails(question, element);
}

Verdict verdictOf(const VerificationCounts &counts)
{
    Verdict verdict;
    verdict.total = counts.total;
    verdict.unverified = counts.total - counts.answered + counts.unrecognised;
    verdict.nonCompliant = counts.nonCompliant;
    if (verdict.unverified > 0)
        verdict.kind = Verdict::Kind::Incomplete;
    else if (counts.nonCompliant > 0)
        verdict.kind = Verdict::Kind::NonCompliant;
    else
        verdict.kind = Verdict::Kind::Compliant;
    return verdict;
}

void countAnswer(VerificationCounts &counts, AnswerKind kind)
{
    ++counts.total;
    if (kind == AnswerKind::None)
        return;
    ++counts.answered;
    counts.notApplicable += kind == AnswerKind::NotApplicable ? 1 : 0;
    counts.unrecognised += kind == AnswerKind::Other ? 1 : 0;
    counts.nonCompliant += kind == AnswerKind::No ? 1 : 0;
}

Verification gatherVerification(const XmlNode &rootElement, QuestionDetails details)
{
    Verification verification;
    verification.nutrition = readNutrition(rootElement);
    verification.artwork = readArtworkInfo(rootElement);
    int pins = 0;

    for (XmlNode child = rootElement.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QString infoName = child.attributeText(Schema::kInfoName);
        if (!infoName.isEmpty())
            verification.informationFields.push_back(
                { infoName, child.attributeText(Schema::kInfoValue) });
        if (!child.isElementNamed(Schema::kGroup))
            continue;

        VerifiedGroup group;
        group.number = int(verification.groups.size()) + 1;
        group.title = itemTitle(child);
        const int groupIndex = group.number - 1;
        for (XmlNode item = child.firstChild(); item; item = item.nextSibling()) {
            if (!item.isElementNamed(Schema::kQuestion))
                continue;
            const int questionIndex = int(group.questions.size());
            group.questions.push_back(verifiedQuestion(item, questionIndex + 1, details));
            for (qsizetype i = readPins(item).size(); i > 0; --i)
                group.questions.back().pinNumbers.append(++pins);
            const AnswerKind kind = group.questions.back().kind;
            const OutlinePosition place { groupIndex, questionIndex };
            countAnswer(verification.counts, kind);
            if (kind == AnswerKind::None)
                verification.unanswered.push_back(place);
            if (kind == AnswerKind::NotApplicable)
                verification.notApplicable.push_back(place);
            if (kind == AnswerKind::Other)
                verification.unrecognised.push_back(place);
            if (kind == AnswerKind::No)
                verification.nonCompliances.push_back(place);
        }
        verification.groups.push_back(std::move(group));
    }
    // The findings a checker deals with first come first.
    const auto rank = [&verification](const OutlinePosition &place) {
        const QString &severity = verification.question(place).severity;
        if (severity == Schema::kSeverityCritical)
            return 0;
        if (severity == Schema::kSeverityMajor)
            return 1;
        return severity == Schema::kSeverityMinor ? 2 : 3;
    };
    std::stable_sort(verification.nonCompliances.begin(), verification.nonCompliances.end(),
        [&rank](const OutlinePosition &a, const OutlinePosition &b) { return rank(a) < rank(b); });
    return verification;
}

} // namespace etikora
