#pragma once

#include "ArtworkRecord.h"
#include "Outline.h"

#include "NutritionDeclaration.h"
#include "document/ProductDocument.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace etikora {

// What an answer says about the label. TAK means met or not applicable, NIE a
// non-compliance; any other non-empty text (a file edited by hand) counts as
// answered but not as a fault.
enum class AnswerKind { None, Yes, No, NotApplicable, Other };

AnswerKind answerKindOf(const QString &answer);

// The first line of an element's display text, after blank lines before it,
// with blanks stripped from both ends: the title of a group or question,
// uncut (the outline's caption cuts it).
QString itemTitle(const XmlNode &element);

struct VerifiedQuestion
{
    int number = 0; // 1-based within its group, as the outline numbers it
    QString title;
    QString answer; // the Answer attribute as written
    AnswerKind kind = AnswerKind::None;
    // For a NIE answer the text of the question's remark element for it
    // (AnsNO); empty otherwise or when the question has none.
    QString remark;
    // The weight of a non-compliance the template gives the question
    // ("krytyczna", "istotna", "drobna"); empty for none or another value.
    QString severity;
    // The checker's note on the question, without blanks at its ends; empty
    // when there is none.
    QString note;
    // Without an answer since its text changed in the edition the product's
    // answers were moved to (Reassess="1").
    bool toReassess = false;
    // For a NIE answer the texts of the footnotes that the question's text
    // and its remark cite, in the order of their first citation, each once;
    // a citation without its footnote is left out.
    QStringList legalBasis;
    // The numbers of the question's pins on the label's artwork.
    QList<int> pinNumbers;
    // Gathered with QuestionDetails::OnRequest: the question's element, until
    // readQuestionDetails has read its title, remark and legal basis from it.
    // None once they are read.
    XmlNode unreadElement;
};

// How much gatherVerification reads of every question.
enum class QuestionDetails {
    All,
    // The title, the remark and the legal basis are left to
    // readQuestionDetails, and the severity is read of NIE answers alone:
    // for a page that lists some of the questions.
    OnRequest
};

// Reads what gathering left of the question (QuestionDetails::OnRequest);
// nothing when it is all read. The document must be as it was gathered.
// Throws as gatherVerification does for a remark.
void readQuestionDetails(VerifiedQuestion &question);

struct VerifiedGroup
{
    int number = 0; // 1-based, as the outline numbers it
    QString title;
    std::vector<VerifiedQuestion> questions;
};

// A group's information field: its label and the user's text.
struct InformationField
{
    QString name;
    QString value;

    bool operator==(const InformationField &) const = default;
};

struct VerificationCounts
{
    int answered = 0; // questions with any non-empty answer
    int total = 0; // all questions
    int nonCompliant = 0; // questions answered NIE
    int notApplicable = 0; // questions answered Nie dotyczy
    // questions whose answer is none the application writes (a file edited
    // by hand): answered for the counts, but nothing a verdict can rest on
    int unrecognised = 0;

    bool operator==(const VerificationCounts &) const = default;
};

// The outcome of a product's verification, gathered in one walk over its
// document in outline order. Nothing is added to the document.
struct Verification
{
    std::vector<VerifiedGroup> groups;
    // Every child element of the document element with a non-empty InfoName,
    // in document order, as the product information window lists them.
    std::vector<InformationField> informationFields;
    VerificationCounts counts;
    // The questions answered NIE, the most severe first and otherwise in
    // outline order; those without an answer, those answered Nie dotyczy and
    // those with an answer the application does not write, each in outline
    // order.
    std::vector<OutlinePosition> nonCompliances;
    std::vector<OutlinePosition> unanswered;
    std::vector<OutlinePosition> notApplicable;
    std::vector<OutlinePosition> unrecognised;
    // The nutrition calculator's values kept in the product, if any.
    std::optional<NutritionInput> nutrition;
    // What the product says of the label's artwork it keeps, if any.
    std::optional<ArtworkInfo> artwork;

    const VerifiedGroup &group(const OutlinePosition &place) const
    {
        return groups[size_t(place.group)];
    }
    const VerifiedQuestion &question(const OutlinePosition &place) const
    {
        return group(place).questions[size_t(place.question)];
    }
};

// What a verification concludes. Incomplete while a question has no answer
// the application writes (none, or one edited by hand), whatever else it
// found; compliant only when every question is answered and none is NIE.
struct Verdict
{
    enum class Kind { Incomplete, NonCompliant, Compliant };
    Kind kind = Kind::Incomplete;
    int unverified = 0; // questions without an answer the application writes
    int total = 0;
    int nonCompliant = 0;

    bool operator==(const Verdict &) const = default;
};

Verdict verdictOf(const VerificationCounts &counts);

// Counts one more question, answered so.
void countAnswer(VerificationCounts &counts, AnswerKind kind);

// Walks the document element's Group children and their Question children.
// A remark element whose content is not plain text fails as reading it for
// the question's page does (AppError): here with QuestionDetails::All, in
// readQuestionDetails with OnRequest.
Verification gatherVerification(
    const XmlNode &rootElement, QuestionDetails details = QuestionDetails::All);

} // namespace etikora
