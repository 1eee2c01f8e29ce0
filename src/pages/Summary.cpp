#include "Summary.h"

#include "ArtworkHtml.h"
#include "NutritionHtml.h"

#include "HtmlSanitizer.h"
#include "InfoPage.h"
#include "LinkHandling.h"
#include "Markup.h"
#include "Report.h"

#include "base/TextFile.h"

namespace etikora {

namespace {

QString questionLink(const Verification &verification, const OutlinePosition &place)
{
    const VerifiedGroup &group = verification.group(place);
    const VerifiedQuestion &question = verification.question(place);
    return QStringLiteral(
        "<a class='summaryitem' href='%1'><span class='summarynumber'>%2.%3.</span> "
        "%4</a>")
        .arg(questionLinkHref(place.group, place.question))
        .arg(group.number)
        .arg(question.number)
        .arg(escapeInfoText(question.title));
}

// The checker's note under its question, as escaped lines.
void addNote(const VerifiedQuestion &question, QStringList &body)
{
    if (question.note.isEmpty())
        return;
    QString lines;
    for (const QString &line : splitLines(question.note)) {
        if (!lines.isEmpty())
            lines += QLatin1StringView("<br/>");
        lines += escapeInfoText(line);
    }
    body.append(QStringLiteral("<p class='summarynote'>Uwagi sprawdzającego: %1</p>").arg(lines));
}

void addInformationFields(const Verification &verification, QStringList &body)
{
    if (verification.informationFields.empty())
        return;
    body.append(QStringLiteral("<table class='summaryinfo'>"));
    for (const InformationField &field : verification.informationFields) {
        const QStringList lines = splitLines(field.value);
        QString value;
        for (const QString &line : lines) {
            if (!value.isEmpty())
                value += QLatin1StringView("<br/>");
            value += escapeInfoText(line);
        }
        if (value.isEmpty())
            value = QStringLiteral("<span class='summaryempty'>nie wypełniono</span>");
        body.append(QStringLiteral("<tr><th>%1:</th><td>%2</td></tr>")
                        .arg(escapeInfoText(field.name), value));
    }
    body.append(QStringLiteral("</table>"));
}

void addNonCompliances(const Verification &verification, QStringList &body,
    QStringList &listCloseTags, const QString &appDir)
{
    body.append(QStringLiteral("<h2 class='summary'>Niezgodności do poprawienia</h2>"));
    if (verification.nonCompliances.empty()) {
        body.append(QStringLiteral("<p class='summarynone'>Brak niezgodności.</p>"));
        return;
    }
    int shownGroup = -1;
    for (const OutlinePosition &place : verification.nonCompliances) {
        if (place.group != shownGroup) {
            shownGroup = place.group;
            const VerifiedGroup &group = verification.group(place);
            body.append(
                QStringLiteral("<p class='summarygroup'><a class='summaryitem' "
                               "href='%1'><span class='summarynumber'>%2.</span> %3</a></p>")
                    .arg(questionLinkHref(place.group, -1))
                    .arg(group.number)
                    .arg(escapeInfoText(group.title)));
        }
        const QString &severity = verification.question(place).severity;
        body.append(QStringLiteral("<p class='summaryquestion summaryno'>")
            + questionLink(verification, place)
            + (severity.isEmpty() ? QString()
                                  : QStringLiteral(" <span class='summaryseverity'>(niezgodność %1)"
                                                   "</span>")
                                        .arg(severity))
            + QStringLiteral("</p>"));

        // The remark is markup like on the question's page. Its footnotes
        // belong to the question's element, not to the one selected when the
        // summary is shown, so they are written as plain references here.
        QStringList remark;
        MarkupRenderer renderer(listCloseTags, appDir, { place.question, 1, place.group });
        renderer.setTokenStyle(TokenStyle::Summary);
        renderer.renderTextLines(
            splitLines(verification.question(place).remark), remark, RemarkText);
        if (!remark.isEmpty()) {
            body.append(
                QStringLiteral("<table class='answer summaryremark'><tr><td class='answer'>"));
            // The remark can hold any HTML; what could restyle or hide the
            // record around it goes.
            body.append(sanitizeProductHtml(remark.join(QLatin1Char('\n'))));
            body.append(QStringLiteral("</td></tr></table>"));
        }
        addNote(verification.question(place), body);
    }
}

void addQuestions(
    const Verification &verification, const std::vector<OutlinePosition> &places, QStringList &body)
{
    for (const OutlinePosition &place : places) {
        body.append(QStringLiteral("<p class='summaryquestion'>")
            + questionLink(verification, place) + QStringLiteral("</p>"));
        addNote(verification.question(place), body);
    }
}

void addUnanswered(const Verification &verification, QStringList &body)
{
    body.append(QStringLiteral("<h2 class='summary'>Pytania bez odpowiedzi</h2>"));
    if (verification.unanswered.empty() && verification.unrecognised.empty()) {
        body.append(QStringLiteral("<p class='summarynone'>Wszystkie pytania mają odpowiedź.</p>"));
        return;
    }
    addQuestions(verification, verification.unanswered, body);
    addQuestions(verification, verification.unrecognised, body);
}

void addNotApplicable(const Verification &verification, QStringList &body)
{
    // Questionnaires without "Nie dotyczy" have no such section.
    if (verification.notApplicable.empty())
        return;
    body.append(QStringLiteral("<h2 class='summary'>Pytania, których nie dotyczy produkt (%1)</h2>")
                    .arg(verification.notApplicable.size()));
    addQuestions(verification, verification.notApplicable, body);
}

// The notes on questions answered TAK, which no section above lists.
void addOtherNotes(const Verification &verification, QStringList &body)
{
    std::vector<OutlinePosition> noted;
    for (const VerifiedGroup &group : verification.groups) {
        for (const VerifiedQuestion &question : group.questions) {
            if (question.kind == AnswerKind::Yes && !question.note.isEmpty())
                noted.push_back({ group.number - 1, question.number - 1 });
        }
    }
    if (noted.empty())
        return;
    body.append(QStringLiteral("<h2 class='summary'>Uwagi przy pozostałych pytaniach</h2>"));
    addQuestions(verification, noted, body);
}

} // namespace

QString countsText(const VerificationCounts &counts)
{
    QString text = QStringLiteral("Odpowiedzi: %1 z %2 · Niezgodności: %3")
                       .arg(counts.answered)
                       .arg(counts.total)
                       .arg(counts.nonCompliant);
    // Products of a questionnaire without "Nie dotyczy" show what they
    // always showed.
    if (counts.notApplicable > 0)
        text += QStringLiteral(" · Nie dotyczy: %1").arg(counts.notApplicable);
    return text;
}

QStringList buildSummaryBody(
    const Verification &verification, QStringList &listCloseTags, const QString &appDir)
{
    QStringList body;
    body.reserve(int(verification.nonCompliances.size() * 4 + verification.unanswered.size()) + 16);
    body.append(QStringLiteral("<p class='infotitle'>Podsumowanie weryfikacji</p>"));
    addInformationFields(verification, body);
    body.append(QStringLiteral("<p class='summaryverdict'>")
        + verdictText(verdictOf(verification.counts)) + QStringLiteral("</p>"));
    body.append(QStringLiteral("<p class='summarycounts'>") + countsText(verification.counts)
        + QStringLiteral("</p>"));
    addNonCompliances(verification, body, listCloseTags, appDir);
    addUnanswered(verification, body);
    addNotApplicable(verification, body);
    addOtherNotes(verification, body);
    body.append(nutritionSectionHtml(verification.nutrition));
    body.append(artworkSectionHtml(verification));
    return body;
}

} // namespace etikora
