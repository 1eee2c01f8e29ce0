#include "MigrationPreview.h"

#include "InfoPage.h"

#include "questionnaire/Schema.h"

namespace etikora {

namespace {

QString place(const OutlinePosition &position)
{
    return QStringLiteral("%1.%2").arg(position.group + 1).arg(position.question + 1);
}

QString answerName(const QString &answer)
{
    if (answer == Schema::kYes)
        return QStringLiteral("TAK");
    if (answer == Schema::kNo)
        return QStringLiteral("NIE");
    if (answer == Schema::kNotApplicable)
        return QStringLiteral("Nie dotyczy");
    if (answer.isEmpty())
        return QStringLiteral("brak odpowiedzi");
    return QStringLiteral("„") + escapeInfoText(answer) + QStringLiteral("”");
}

QString editionName(const QString &edition)
{
    return edition.isEmpty() ? QStringLiteral("bez numeru wydania")
                             : QStringLiteral("wydanie ") + escapeInfoText(edition);
}

// The whole text of a question, its lines kept.
QString textCell(const QString &text)
{
    return escapeInfoText(text.trimmed()).replace(u'\n', QLatin1StringView("<br/>"));
}

QString firstLine(const QString &text)
{
    return escapeInfoText(text.trimmed().section(u'\n', 0, 0).trimmed());
}

void addHeading(QStringList &body, const QString &title, size_t count)
{
    body.append(QStringLiteral("<h2 class='summary'>%1 (%2)</h2>").arg(title).arg(count));
}

// Items are HTML already.
void addList(QStringList &body, const QStringList &items)
{
    if (items.isEmpty())
        return;
    body.append(QStringLiteral("<ul>"));
    for (const QString &item : items)
        body.append(QStringLiteral("<li>") + item + QStringLiteral("</li>"));
    body.append(QStringLiteral("</ul>"));
}

void addSection(QStringList &body, const QString &title, const QStringList &items)
{
    addHeading(body, title, size_t(items.size()));
    addList(body, items);
}

} // namespace

QString migratedProductName(const QString &name, const QString &edition)
{
    return edition.isEmpty() ? name + QStringLiteral(" (nowe wydanie)")
                             : QStringLiteral("%1 (wyd. %2)").arg(name, edition);
}

QStringList buildMigrationPreviewBody(const MigrationPreview &preview)
{
    const MigrationPlan &plan = preview.plan;
    QStringList body;
    body.append(QStringLiteral("<h1>Przeniesienie na bieżący kwestionariusz</h1>"));
    body.append(QStringLiteral("<p>Odpowiedzi produktu „%1” (kwestionariusz: %2) zostaną "
                               "przeniesione do nowego, niezapisanego produktu „%3” "
                               "(kwestionariusz: %4). Plik produktu pozostaje bez zmian.</p>")
                    .arg(escapeInfoText(preview.productName), editionName(preview.oldEdition),
                        escapeInfoText(preview.newProductName), editionName(preview.newEdition)));
    body.append(QStringLiteral("<p class='migrationactions'><a href='%1'>Przenieś "
                               "odpowiedzi</a> &nbsp;·&nbsp; <a href='%2'>Anuluj</a></p>")
                    .arg(kMigrationConfirmHref, kMigrationCancelHref));

    std::vector<const MatchedQuestion *> carried;
    std::vector<const MatchedQuestion *> reassessed;
    for (const MatchedQuestion &match : plan.matched) {
        if (match.reassess != ReassessReason::None)
            reassessed.push_back(&match);
        else if (!match.answer.isEmpty())
            carried.push_back(&match);
    }

    addHeading(body, QStringLiteral("Do ponownej oceny"), reassessed.size());
    if (!reassessed.empty()) {
        body.append(QStringLiteral("<p>Odpowiedź nie zostanie przeniesiona; uwagi sprawdzającego "
                                   "zostają przy pytaniu.</p>"));
        body.append(QStringLiteral("<table class='migration'><tr><th>Pytanie</th><th>Dotychczas "
                                   "</th><th>W bieżącym wydaniu</th></tr>"));
        for (const MatchedQuestion *match : reassessed) {
            const bool textChanged = match->reassess == ReassessReason::TextChanged;
            const QString why = textChanged
                ? QStringLiteral("zmieniona treść")
                : QStringLiteral("pytanie nie dopuszcza już odpowiedzi „Nie dotyczy”");
            body.append(
                QStringLiteral("<tr><td>%1 → %2<br/>%3<br/>(było: %4)</td><td>%5</td>"
                               "<td>%6</td></tr>")
                    .arg(place(match->from), place(match->to), why, answerName(match->answer),
                        textCell(match->oldText), textCell(match->newText)));
        }
        body.append(QStringLiteral("</table>"));
    }

    QStringList items;
    for (const MatchedQuestion *match : carried) {
        items.append(QStringLiteral("%1 → %2 %3: <b>%4</b>")
                         .arg(place(match->from), place(match->to), firstLine(match->newText),
                             answerName(match->answer)));
    }
    addSection(body, QStringLiteral("Przeniesione odpowiedzi"), items);

    items.clear();
    for (const UnmatchedQuestion &added : plan.added)
        items.append(place(added.position) + u' ' + escapeInfoText(added.title));
    addSection(body, QStringLiteral("Pytania nowe w tym wydaniu"), items);

    items.clear();
    for (const UnmatchedQuestion &gone : plan.gone) {
        items.append(
            QStringLiteral("%1 %2 (było: %3)")
                .arg(place(gone.position), escapeInfoText(gone.title), answerName(gone.answer)));
    }
    addSection(body, QStringLiteral("Pytania usunięte z kwestionariusza"), items);

    items.clear();
    for (const MatchedField &field : plan.fields)
        items.append(
            escapeInfoText(field.name) + QStringLiteral(": ") + escapeInfoText(field.value));
    addSection(body, QStringLiteral("Przeniesione pola informacyjne"), items);
    if (!plan.goneFields.isEmpty()) {
        body.append(QStringLiteral("<p>Pola bez odpowiednika w bieżącym wydaniu (nie zostaną "
                                   "przeniesione):</p>"));
        items.clear();
        for (const QString &field : plan.goneFields)
            items.append(escapeInfoText(field));
        addList(body, items);
    }
    return body;
}

} // namespace etikora
