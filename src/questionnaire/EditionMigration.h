#pragma once

#include "Outline.h"

#include "document/XmlNode.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace etikora {

// Why a matched question's answer is not carried into the new edition.
enum class ReassessReason {
    None,
    TextChanged, // the question reads differently now
    NotApplicableRefused, // answered Nie dotyczy, which the question no longer allows
};

// A question of the old product and the question of the new edition that
// takes its place.
struct MatchedQuestion
{
    OutlinePosition from;
    OutlinePosition to;
    bool byId = false; // matched by Id, else by the exact first line
    QString oldText; // the whole text of each, as shown
    QString newText;
    QString answer; // the old answer as written
    QString note; // the old checker's note, blanks kept
    ReassessReason reassess = ReassessReason::None;
};

// A question of one side that has no partner on the other.
struct UnmatchedQuestion
{
    OutlinePosition position;
    QString title;
    QString answer; // for a question gone from the edition, its old answer
};

struct MatchedField
{
    // The indexes of the fields' elements among the document element's
    // child elements.
    int fromElement = 0;
    int toElement = 0;
    QString name;
    QString value;
};

// Which old answers go where in the new edition. Questions are matched by
// their Id where the old question has one, otherwise by their exact first
// line; questions sharing a first line are paired in outline order, the
// k-th old one with the k-th new one not yet matched. A question matched
// with another text keeps its note but not its answer. Information fields
// are matched by InfoName, equal names in document order.
struct MigrationPlan
{
    std::vector<MatchedQuestion> matched; // in the new edition's outline order
    std::vector<UnmatchedQuestion> added; // new in this edition
    std::vector<UnmatchedQuestion> gone; // not in this edition, in old order
    std::vector<MatchedField> fields; // fields with a value to carry
    QStringList goneFields; // "name: value" of filled fields without a place

    int carriedAnswers() const;
    int reassessed() const;
};

// Plans the move of the product under oldRoot onto the questionnaire under
// newRoot; neither is changed.
MigrationPlan planMigration(const XmlNode &oldRoot, const XmlNode &newRoot);

// Writes the plan into newRoot, a fresh copy of the template: each carried
// answer, every matched question's note and pins, the reassess mark of a
// question whose answer was dropped, the information fields' values and
// the old product's artwork.
void applyMigration(const MigrationPlan &plan, const XmlNode &oldRoot, XmlNode newRoot);

} // namespace etikora
