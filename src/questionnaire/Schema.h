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

inline constexpr QLatin1StringView kAnswer("Answer");
inline constexpr QLatin1StringView kInfoName("InfoName");
inline constexpr QLatin1StringView kInfoValue("InfoValue");

// The answers the application writes: TAK and NIE.
inline constexpr QLatin1StringView kYes("YES");
inline constexpr QLatin1StringView kNo("NO");

// A remark element is named "Ans" followed by the answer it belongs to
// (AnsYES, AnsNO); a footnote element "P" followed by its label.
inline constexpr QLatin1StringView kRemarkPrefix("Ans");
inline constexpr QLatin1StringView kFootnotePrefix("P");

} // namespace Schema

} // namespace etikora
