#include "Summary.h"

#include "ArtworkHtml.h"
#include "NutritionHtml.h"

#include "HtmlSanitizer.h"
#include "InfoPage.h"
#include "LinkHandling.h"
#include "Markup.h"
#include "Report.h"

#include "base/TextFile.h"

#include <algorithm>
#include <utility>

namespace etikora {

namespace {

// The question at place, with all of it read: the summary is gathered with
// what it lists of a question left until it lists it.
const VerifiedQuestion &listedQuestion(Verification &verification, const OutlinePosition &place)
{
    VerifiedQuestion &question
        = verification.groups[size_t(place.group)].questions[size_t(place.question)];
    readQuestionDetails(question);
    return question;
}

QString questionLink(Verification &verification, const OutlinePosition &place)
{
    const VerifiedGroup &group = verification.group(place);
    const VerifiedQuestion &question = listedQuestion(verification, place);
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

// How much a section lists one by one. Past that, the rest of a section is
// named group by group, each group a link with its count, and past those
// groups summed up in one line, so that the page grows with what it shows and
// not with the product: the report lists everything.
constexpr qsizetype kListedFindings = 200;
constexpr qsizetype kListedQuestions = 150;
constexpr int kNamedGroups = 60;
constexpr qsizetype kListedFields = 100;

// "1 pytanie", "3 pytania", "5 pytań", "22 pytania", "112 pytań"
QString counted(qsizetype count, const char *one, const char *few, const char *many)
{
    const qsizetype tens = count % 100;
    const qsizetype units = count % 10;
    const char *noun = count == 1                                ? one
        : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? few
                                                                 : many;
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(noun));
}

void addInformationFields(const Verification &verification, QStringList &body)
{
    if (verification.informationFields.empty())
        return;
    body.append(QStringLiteral("<table class='summaryinfo'>"));
    const qsizetype fields = qsizetype(verification.informationFields.size());
    for (qsizetype i = 0; i < std::min(fields, kListedFields); ++i) {
        const InformationField &field = verification.informationFields[size_t(i)];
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
    if (fields > kListedFields) {
        body.append(QStringLiteral("<p class='summarymore'>… i jeszcze %1. Wszystkie są wymienione "
                                   "w raporcie.</p>")
                        .arg(counted(fields - kListedFields, "pole informacyjne",
                            "pola informacyjne", "pól informacyjnych")));
    }
}

QString questionsCounted(qsizetype count)
{
    return counted(count, "pytanie", "pytania", "pytań");
}

QString groupLink(const Verification &verification, int groupIndex, const QString &label)
{
    const VerifiedGroup &group = verification.groups[size_t(groupIndex)];
    return QStringLiteral("<a class='summaryitem' href='%1'><span class='summarynumber'>%2.</span> "
                          "%3</a>")
        .arg(questionLinkHref(groupIndex, -1))
        .arg(group.number)
        .arg(label.isEmpty() ? escapeInfoText(group.title) : label);
}

// Lists the places one by one through listOne(place, firstOfItsGroup) while
// `budget` lasts; a group that does not fit is named with how many of its
// questions are left out ("… i jeszcze 12 pytań w grupie 3."), up to
// kNamedGroups groups, and the groups after those in one line.
template <typename ListOne>
void addListing(const Verification &verification, const std::vector<OutlinePosition> &places,
    qsizetype budget, QStringList &body, ListOne listOne)
{
    int named = 0;
    qsizetype unnamedGroups = 0;
    qsizetype unnamedQuestions = 0;
    for (size_t first = 0; first < places.size();) {
        size_t end = first + 1;
        while (end < places.size() && places[end].group == places[first].group)
            ++end;
        const qsizetype count = qsizetype(end - first);
        const qsizetype listed = std::clamp<qsizetype>(budget, 0, count);
        for (qsizetype k = 0; k < listed; ++k)
            listOne(places[first + size_t(k)], k == 0);
        budget -= listed;
        if (const qsizetype left = count - listed; left > 0) {
            if (named < kNamedGroups) {
                ++named;
                const VerifiedGroup &group = verification.group(places[first]);
                const QString label = listed > 0
                    ? QStringLiteral("… i jeszcze %1 w grupie %2. %3")
                          .arg(questionsCounted(left))
                          .arg(group.number)
                          .arg(escapeInfoText(group.title))
                    : QStringLiteral("%1 – %2").arg(
                        escapeInfoText(group.title), questionsCounted(left));
                body.append(QStringLiteral("<p class='summarymore'>")
                    + groupLink(verification, places[first].group, label) + QStringLiteral("</p>"));
            } else {
                ++unnamedGroups;
                unnamedQuestions += left;
            }
        }
        first = end;
    }
    if (unnamedGroups > 0) {
        body.append(QStringLiteral("<p class='summarymore'>… i jeszcze %1 w %2. Wszystkie są "
                                   "wymienione w raporcie.</p>")
                        .arg(questionsCounted(unnamedQuestions),
                            counted(unnamedGroups, "dalszej grupie", "dalszych grupach",
                                "dalszych grupach")));
    }
}

void addNonCompliances(Verification &verification, QStringList &body, QStringList &listCloseTags,
    const QString &appDir)
{
    body.append(QStringLiteral("<h2 class='summary'>Niezgodności do poprawienia</h2>"));
    if (verification.nonCompliances.empty()) {
        body.append(QStringLiteral("<p class='summarynone'>Brak niezgodności.</p>"));
        return;
    }
    addListing(verification, verification.nonCompliances, kListedFindings, body,
        [&](const OutlinePosition &place, bool firstOfGroup) {
            if (firstOfGroup) {
                body.append(QStringLiteral("<p class='summarygroup'>")
                    + groupLink(verification, place.group, QString()) + QStringLiteral("</p>"));
            }
            const QString &severity = verification.question(place).severity;
            body.append(QStringLiteral("<p class='summaryquestion summaryno'>")
                + questionLink(verification, place)
                + (severity.isEmpty()
                        ? QString()
                        : QStringLiteral(" <span class='summaryseverity'>(niezgodność %1)"
                                         "</span>")
                              .arg(severity))
                + QStringLiteral("</p>"));

            // The remark is markup like on the question's page. Its
            // footnotes belong to the question's element, not to the one
            // selected when the summary is shown, so they are written as
            // plain references here.
            QStringList remark;
            MarkupRenderer renderer(listCloseTags, appDir, { place.question, 1, place.group });
            renderer.setTokenStyle(TokenStyle::Summary);
            renderer.renderTextLines(
                splitLines(listedQuestion(verification, place).remark), remark, RemarkText);
            if (!remark.isEmpty()) {
                body.append(
                    QStringLiteral("<table class='answer summaryremark'><tr><td class='answer'>"));
                // The remark can hold any HTML; what could restyle or hide
                // the record around it goes.
                body.append(sanitizeProductHtml(remark.join(QLatin1Char('\n'))));
                body.append(QStringLiteral("</td></tr></table>"));
            }
            addNote(verification.question(place), body);
        });
}

void addQuestions(
    Verification &verification, const std::vector<OutlinePosition> &places, QStringList &body)
{
    addListing(
        verification, places, kListedQuestions, body, [&](const OutlinePosition &place, bool) {
            body.append(QStringLiteral("<p class='summaryquestion'>")
                + questionLink(verification, place)
                + (verification.question(place).toReassess ? QStringLiteral(
                       " <span class='summaryreassess'>(do ponownej oceny)</span>")
                                                           : QString())
                + QStringLiteral("</p>"));
            addNote(verification.question(place), body);
        });
}

void addUnanswered(Verification &verification, QStringList &body)
{
    std::vector<OutlinePosition> open = verification.unanswered;
    if (open.empty() && verification.unrecognised.empty()) {
        body.append(QStringLiteral("<h2 class='summary'>Pytania bez odpowiedzi</h2>"));
        body.append(QStringLiteral("<p class='summarynone'>Wszystkie pytania mają odpowiedź.</p>"));
        return;
    }
    // An answer the application does not write leaves its question open in
    // its place among the others.
    open.insert(open.end(), verification.unrecognised.begin(), verification.unrecognised.end());
    std::sort(open.begin(), open.end(), [](const OutlinePosition &a, const OutlinePosition &b) {
        return std::pair(a.group, a.question) < std::pair(b.group, b.question);
    });
    body.append(
        QStringLiteral("<h2 class='summary'>Pytania bez odpowiedzi (%1)</h2>").arg(open.size()));
    addQuestions(verification, open, body);
}

void addNotApplicable(Verification &verification, QStringList &body)
{
    // Questionnaires without "Nie dotyczy" have no such section.
    if (verification.notApplicable.empty())
        return;
    body.append(QStringLiteral("<h2 class='summary'>Pytania, których nie dotyczy produkt (%1)</h2>")
                    .arg(verification.notApplicable.size()));
    addQuestions(verification, verification.notApplicable, body);
}

// The notes on questions answered TAK, which no section above lists.
void addOtherNotes(Verification &verification, QStringList &body)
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

// The questions of the first pins the artwork section lists, read as the
// sections' own.
void readPinnedQuestions(Verification &verification, qsizetype listedPins)
{
    qsizetype pins = 0;
    for (VerifiedGroup &group : verification.groups) {
        for (VerifiedQuestion &question : group.questions) {
            if (pins >= listedPins)
                return;
            if (!question.pinNumbers.isEmpty()) {
                readQuestionDetails(question);
                pins += question.pinNumbers.size();
            }
        }
    }
}

QStringList buildSummaryBody(
    Verification verification, QStringList &listCloseTags, const QString &appDir)
{
    QStringList body;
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
    readPinnedQuestions(verification, kListedQuestions);
    body.append(artworkSectionHtml(verification, kListedQuestions));
    return body;
}

} // namespace etikora
