#include "Outline.h"
#include "NodeText.h"
#include "Schema.h"

#include "base/Blanks.h"

namespace etikora {

QString outlineCaption(const XmlNode &element, int number)
{
    // A text may run to megabytes and the caption keeps 70 characters of it,
    // so only those are decoded from the document's UTF-8. Blanks are below
    // code 33, which in UTF-8 are single bytes of their own.
    constexpr qsizetype kKept = 70;
    const QByteArrayView utf8 = nodeTextUtf8(element);
    const qsizetype begin = nextNonBlankByte(utf8);
    // Counted in UTF-16 units, as QString counts: a character of four bytes
    // takes two.
    qsizetype end = begin;
    for (qsizetype units = 0; end < utf8.size() && units < kKept;) {
        const uchar lead = uchar(utf8.at(end));
        units += lead >= 0xF0 ? 2 : 1;
        ++end;
        while (end < utf8.size() && (uchar(utf8.at(end)) & 0xC0) == 0x80)
            ++end;
    }
    QString kept = QString::fromUtf8(utf8.sliced(begin, end - begin)).left(kKept);
    // Blanks at the end of those characters go only where the whole text
    // ends in blanks.
    if (nextNonBlankByte(utf8, end) == utf8.size())
        kept.truncate(endOfNonBlank(kept));

    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept.at(i) == QLatin1Char('\r') || kept.at(i) == QLatin1Char('\n')) {
            kept.truncate(i);
            break;
        }
    }
    return QStringLiteral("%1. %2").arg(number).arg(kept);
}

OutlineIndex::OutlineIndex(const XmlNode &rootNode)
{
    for (XmlNode child = rootNode.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElementNamed(Schema::kGroup))
            continue;
        Group group { child, {} };
        for (XmlNode item = child.firstChild(); item; item = item.nextSibling()) {
            if (item.isElementNamed(Schema::kQuestion))
                group.questions.push_back(item);
        }
        m_groups.push_back(std::move(group));
    }
}

XmlNode OutlineIndex::questionElement(int group, int question) const
{
    const auto &questions = m_groups[size_t(group)].questions;
    if (question < 0 || size_t(question) >= questions.size())
        return {};
    return questions[size_t(question)];
}

XmlNode OutlineIndex::element(const OutlinePosition &position) const
{
    if (position.group < 0 || position.group >= groupCount())
        return {};
    if (position.isGroup())
        return groupElement(position.group);
    return questionElement(position.group, position.question);
}

std::optional<OutlinePosition> OutlineIndex::next(const OutlinePosition &position) const
{
    if (position.isGroup() && questionCount(position.group) > 0)
        return OutlinePosition { position.group, 0 };
    if (!position.isGroup() && position.question + 1 < questionCount(position.group))
        return OutlinePosition { position.group, position.question + 1 };
    if (position.group + 1 < groupCount())
        return OutlinePosition { position.group + 1, -1 };
    return std::nullopt;
}

AnswerCommandState answerCommandState(
    bool questionSelected, const QString &answer, bool hasNext, bool allowsNotApplicable)
{
    const bool answered = isAnswered(answer);
    AnswerCommandState state;
    state.yes = questionSelected && !answered;
    state.no = questionSelected && !answered;
    state.notApplicable = questionSelected && !answered && allowsNotApplicable;
    state.next = (!questionSelected || answered) && hasNext;
    state.withdraw = questionSelected && answered;
    state.yesChecked = answer == Schema::kYes;
    state.noChecked = answer == Schema::kNo;
    state.notApplicableChecked = answer == Schema::kNotApplicable;
    return state;
}

} // namespace etikora
