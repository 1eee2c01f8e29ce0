#include "EditionMigration.h"

#include "NodeText.h"
#include "Schema.h"
#include "Verification.h"

#include <QHash>

#include <algorithm>

namespace etikora {

namespace {

struct Side
{
    OutlinePosition position;
    XmlNode element;
    QString id;
    QString title;
};

std::vector<Side> questionsOf(const XmlNode &root)
{
    std::vector<Side> questions;
    const OutlineIndex index(root);
    for (int group = 0; group < index.groupCount(); ++group) {
        for (int question = 0; question < index.questionCount(group); ++question) {
            const XmlNode element = index.questionElement(group, question);
            questions.push_back({ { group, question }, element,
                element.attributeText(Schema::kQuestionId), itemTitle(element) });
        }
    }
    return questions;
}

std::vector<XmlNode> childElements(const XmlNode &root)
{
    std::vector<XmlNode> elements;
    for (XmlNode child = root.firstChild(); child; child = child.nextSibling()) {
        if (child.isElement())
            elements.push_back(child);
    }
    return elements;
}

// Whether two texts say the same: line breaks and runs of blanks count as
// one space, so re-indenting the template changes no question.
bool sameText(const QString &a, const QString &b)
{
    return a.simplified() == b.simplified();
}

MatchedQuestion matchOf(const Side &old, const Side &current, bool byId)
{
    MatchedQuestion match;
    match.from = old.position;
    match.to = current.position;
    match.byId = byId;
    match.oldText = nodeText(old.element);
    match.newText = nodeText(current.element);
    match.answer = old.element.attributeText(Schema::kAnswer);
    match.note = noteText(old.element);
    if (match.answer.isEmpty())
        return match;
    if (!sameText(match.oldText, match.newText))
        match.reassess = ReassessReason::TextChanged;
    else if (match.answer == Schema::kNotApplicable
        && current.element.attributeText(Schema::kAllowNotApplicable)
            != Schema::kAllowNotApplicableValue)
        match.reassess = ReassessReason::NotApplicableRefused;
    return match;
}

} // namespace

int MigrationPlan::carriedAnswers() const
{
    return int(std::count_if(matched.begin(), matched.end(), [](const MatchedQuestion &match) {
        return !match.answer.isEmpty() && match.reassess == ReassessReason::None;
    }));
}

int MigrationPlan::reassessed() const
{
    return int(std::count_if(matched.begin(), matched.end(),
        [](const MatchedQuestion &match) { return match.reassess != ReassessReason::None; }));
}

MigrationPlan planMigration(const XmlNode &oldRoot, const XmlNode &newRoot)
{
    const std::vector<Side> oldQuestions = questionsOf(oldRoot);
    const std::vector<Side> newQuestions = questionsOf(newRoot);
    std::vector<int> partnerOfNew(newQuestions.size(), -1);
    std::vector<bool> oldMatched(oldQuestions.size(), false);
    std::vector<bool> matchedById(newQuestions.size(), false);

    QHash<QString, int> newById;
    for (int i = 0; i < int(newQuestions.size()); ++i) {
        if (!newQuestions[size_t(i)].id.isEmpty() && !newById.contains(newQuestions[size_t(i)].id))
            newById.insert(newQuestions[size_t(i)].id, i);
    }
    for (int i = 0; i < int(oldQuestions.size()); ++i) {
        const QString &id = oldQuestions[size_t(i)].id;
        const auto found = id.isEmpty() ? newById.cend() : newById.constFind(id);
        if (found == newById.cend() || partnerOfNew[size_t(*found)] >= 0)
            continue;
        partnerOfNew[size_t(*found)] = i;
        matchedById[size_t(*found)] = true;
        oldMatched[size_t(i)] = true;
    }

    // A question without an Id takes the first question of the new edition
    // with the same first line that has no partner yet; going through both
    // in outline order pairs repeated first lines in their order.
    QHash<QString, QList<int>> freeByTitle;
    for (int i = 0; i < int(newQuestions.size()); ++i) {
        if (partnerOfNew[size_t(i)] < 0)
            freeByTitle[newQuestions[size_t(i)].title].append(i);
    }
    for (int i = 0; i < int(oldQuestions.size()); ++i) {
        const Side &old = oldQuestions[size_t(i)];
        if (oldMatched[size_t(i)] || !old.id.isEmpty())
            continue;
        auto free = freeByTitle.find(old.title);
        if (free == freeByTitle.end() || free->isEmpty())
            continue;
        partnerOfNew[size_t(free->takeFirst())] = i;
        oldMatched[size_t(i)] = true;
    }

    MigrationPlan plan;
    for (int i = 0; i < int(newQuestions.size()); ++i) {
        const Side &current = newQuestions[size_t(i)];
        const int partner = partnerOfNew[size_t(i)];
        if (partner < 0)
            plan.added.push_back({ current.position, current.title, {} });
        else
            plan.matched.push_back(
                matchOf(oldQuestions[size_t(partner)], current, matchedById[size_t(i)]));
    }
    for (int i = 0; i < int(oldQuestions.size()); ++i) {
        const Side &old = oldQuestions[size_t(i)];
        if (!oldMatched[size_t(i)])
            plan.gone.push_back(
                { old.position, old.title, old.element.attributeText(Schema::kAnswer) });
    }

    const std::vector<XmlNode> oldElements = childElements(oldRoot);
    const std::vector<XmlNode> newElements = childElements(newRoot);
    std::vector<bool> fieldTaken(newElements.size(), false);
    for (int from = 0; from < int(oldElements.size()); ++from) {
        const XmlNode &old = oldElements[size_t(from)];
        const QString name = old.attributeText(Schema::kInfoName);
        const QString value = old.attributeText(Schema::kInfoValue);
        if (name.isEmpty() || value.isEmpty())
            continue;
        int to = 0;
        while (to < int(newElements.size())
            && (fieldTaken[size_t(to)]
                || newElements[size_t(to)].attributeText(Schema::kInfoName) != name))
            ++to;
        if (to == int(newElements.size())) {
            plan.goneFields.append(name + QStringLiteral(": ") + value);
            continue;
        }
        fieldTaken[size_t(to)] = true;
        plan.fields.push_back({ from, to, name, value });
    }
    return plan;
}

void applyMigration(const MigrationPlan &plan, const XmlNode &oldRoot, XmlNode newRoot)
{
    const OutlineIndex oldIndex(oldRoot);
    const OutlineIndex newIndex(newRoot);
    const QString pinName = Schema::kPin;
    for (const MatchedQuestion &match : plan.matched) {
        const XmlNode old = oldIndex.element(match.from);
        XmlNode target = newIndex.element(match.to);
        if (match.reassess == ReassessReason::None) {
            if (!match.answer.isEmpty())
                target.setAttribute(Schema::kAnswer, match.answer);
        } else {
            target.setAttribute(Schema::kReassess, QStringLiteral("1"));
        }
        if (!match.note.isEmpty())
            setNoteText(target, match.note);
        for (XmlNode child = old.firstChild(); child; child = child.nextSibling()) {
            if (child.isElement() && child.nodeName() == pinName)
                target.appendCopyOf(child);
        }
    }

    const std::vector<XmlNode> newElements = childElements(newRoot);
    for (const MatchedField &field : plan.fields) {
        XmlNode target = newElements[size_t(field.toElement)];
        target.setAttribute(Schema::kInfoValue, field.value);
    }
    if (const XmlNode artwork = oldRoot.firstChildElement(Schema::kArtwork)) {
        if (!newRoot.firstChildElement(Schema::kArtwork))
            newRoot.appendCopyOf(artwork);
    }
}

} // namespace etikora
