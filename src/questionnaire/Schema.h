#pragma once

#include <QLatin1StringView>

namespace etikora {

// The names of the product format, spelled once: the elements and attributes
// of a questionnaire and the values an answer takes.
namespace Schema {

// <Group InfoName="…" InfoValue="…"><Text>…</Text> P… Question…</Group>
inline constexpr QLatin1StringView kGroup("Group");
// <Question Answer="…"><Text>…</Text> AnsYES AnsNO P…</Question>
inline constexpr QLatin1StringView kQuestion("Question");
// The text of a group or question; its first line is the item's title.
inline constexpr QLatin1StringView kText("Text");

// The title of the questionnaire, an optional attribute of the document
// element (<Produkt Tytul="…">).
inline constexpr QLatin1StringView kQuestionnaireTitle("Tytul");
// The questionnaire's edition, an optional attribute of the document element
// (<Produkt Tytul="…" Wydanie="3">).
inline constexpr QLatin1StringView kQuestionnaireEdition("Wydanie");

inline constexpr QLatin1StringView kAnswer("Answer");
inline constexpr QLatin1StringView kInfoName("InfoName");
inline constexpr QLatin1StringView kInfoValue("InfoValue");

// Optional attributes of a question in the template:
// <Question Id="ALG-03" Severity="krytyczna" AllowNA="1" Answer="">.
// Id names the question independently of its number, so that an answer can
// follow it into a later edition; Severity weighs a non-compliance.
inline constexpr QLatin1StringView kQuestionId("Id");
inline constexpr QLatin1StringView kSeverity("Severity");
inline constexpr QLatin1StringView kSeverityCritical("krytyczna");
inline constexpr QLatin1StringView kSeverityMajor("istotna");
inline constexpr QLatin1StringView kSeverityMinor("drobna");
// "1" where the question may be answered "Nie dotyczy"; absent elsewhere.
inline constexpr QLatin1StringView kAllowNotApplicable("AllowNA");
inline constexpr QLatin1StringView kAllowNotApplicableValue("1");

// The checker's own note on a question: <Question …><Note>…</Note></Question>.
inline constexpr QLatin1StringView kNote("Note");
// A question whose answer was dropped when the product moved to another
// edition of the questionnaire, until it is answered again: Reassess="1".
inline constexpr QLatin1StringView kReassess("Reassess");

// The label's artwork kept inside the product, under the document element:
// <Artwork Name="etykieta.pdf" MediaType="application/pdf" Size="48213"
//          Sha256="…"><Part>base64 of the file's bytes</Part>…</Artwork>
// The base64 text is cut into Part elements, each well below the longest
// text the XML parser takes in one node, so a large artwork still loads; an
// Artwork holding its base64 as its own text is read as well.
inline constexpr QLatin1StringView kArtwork("Artwork");
inline constexpr QLatin1StringView kArtworkPart("Part");
inline constexpr QLatin1StringView kArtworkName("Name");
inline constexpr QLatin1StringView kArtworkMediaType("MediaType");
inline constexpr QLatin1StringView kArtworkSize("Size");
inline constexpr QLatin1StringView kArtworkSha256("Sha256");
// A place on the artwork tied to a question, in the artwork's own units
// (PDF points or image pixels from the page's top left corner):
// <Question …><Pin Page="0" X="120.5" Y="64"/></Question>.
inline constexpr QLatin1StringView kPin("Pin");
inline constexpr QLatin1StringView kPinPage("Page");
inline constexpr QLatin1StringView kPinX("X");
inline constexpr QLatin1StringView kPinY("Y");

// The answers the application writes: TAK, NIE and Nie dotyczy.
inline constexpr QLatin1StringView kYes("YES");
inline constexpr QLatin1StringView kNo("NO");
inline constexpr QLatin1StringView kNotApplicable("NA");

// A remark element is named "Ans" followed by the answer it belongs to
// (AnsYES, AnsNO, AnsNA); a footnote element "P" followed by its label.
inline constexpr QLatin1StringView kRemarkPrefix("Ans");
inline constexpr QLatin1StringView kFootnotePrefix("P");

// The nutrition calculator's values, kept under the document element:
// <Nutrition Unit="g" Portion="25" Portions="8" PrintedKJ="1750"
//            PrintedKcal="418" Energy="1750 kJ / 418 kcal">
//   <Fat Entered="20" Printed="20" Declared="20 g"/> …
// </Nutrition>
// Entered values are numbers with a decimal point; Printed is the label's
// figure as the user typed it; Declared is the calculator's figure.
inline constexpr QLatin1StringView kNutrition("Nutrition");
inline constexpr QLatin1StringView kNutritionUnit("Unit");
inline constexpr QLatin1StringView kNutritionUnitGram("g");
inline constexpr QLatin1StringView kNutritionUnitMillilitre("ml");
inline constexpr QLatin1StringView kNutritionPortion("Portion");
inline constexpr QLatin1StringView kNutritionPortionCount("Portions");
inline constexpr QLatin1StringView kNutritionPrintedKj("PrintedKJ");
inline constexpr QLatin1StringView kNutritionPrintedKcal("PrintedKcal");
inline constexpr QLatin1StringView kNutritionEnergy("Energy");
inline constexpr QLatin1StringView kNutritionEntered("Entered");
inline constexpr QLatin1StringView kNutritionPrinted("Printed");
inline constexpr QLatin1StringView kNutritionDeclared("Declared");
// One child element a quantity, in the calculator's order of quantities.
inline constexpr QLatin1StringView kNutritionQuantities[] = {
    QLatin1StringView("Fat"),
    QLatin1StringView("Saturates"),
    QLatin1StringView("Monounsaturates"),
    QLatin1StringView("Polyunsaturates"),
    QLatin1StringView("Carbohydrate"),
    QLatin1StringView("Sugars"),
    QLatin1StringView("Polyols"),
    QLatin1StringView("Starch"),
    QLatin1StringView("Fibre"),
    QLatin1StringView("Protein"),
    QLatin1StringView("Salt"),
    QLatin1StringView("Sodium"),
    QLatin1StringView("Alcohol"),
    QLatin1StringView("OrganicAcids"),
    QLatin1StringView("Erythritol"),
    QLatin1StringView("Salatrims"),
};

} // namespace Schema

} // namespace etikora
