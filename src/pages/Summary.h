#pragma once

#include "questionnaire/Verification.h"

#include <QString>
#include <QStringList>

namespace etikora {

// "Odpowiedzi: 37 z 90 · Niezgodności: 3"
QString countsText(const VerificationCounts &counts);

// The body of the summary page, framed by buildPage like every page, in the
// report's order: the product's information fields, the verdict, the counts,
// every NIE answer under its group with its remark rendered through the
// markup, then the questions still without an answer, those that do not
// apply and the notes on the others; each question with the checker's note. Every group and
// question is a link that selects it (questionLinkHref). Product texts that are not markup are
// escaped. listCloseTags and appDir are the renderer's (MarkupRenderer).
// A section lists a bounded number of questions (and of information fields)
// one by one and names the groups of the rest with their counts (counts the
// rest of the fields), so that the page of a product of any
// size is no longer than a screenful of sections; the report lists all.
// The verification may be gathered with QuestionDetails::OnRequest: what the
// page lists of a question is read when it is listed.
QStringList buildSummaryBody(
    Verification verification, QStringList &listCloseTags, const QString &appDir);

} // namespace etikora
