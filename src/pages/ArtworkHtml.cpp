#include "ArtworkHtml.h"

#include <QLocale>

namespace etikora {

QString artworkSizeText(qint64 bytes)
{
    const QLocale polish(QLocale::Polish);
    QString text = polish.toString(bytes) + QStringLiteral(" B");
    if (bytes >= 1024 * 1024)
        text += QStringLiteral(" (%1 MB)").arg(polish.toString(bytes / (1024.0 * 1024.0), 'f', 1));
    else if (bytes >= 1024)
        text += QStringLiteral(" (%1 kB)").arg(polish.toString(bytes / 1024.0, 'f', 1));
    return text;
}

QString pinPlacesText(const VerifiedQuestion &question)
{
    if (question.pinNumbers.isEmpty())
        return {};
    QStringList numbers;
    for (const int number : question.pinNumbers)
        numbers.append(QString::number(number));
    return QStringLiteral("Miejsce na etykiecie: ") + numbers.join(QStringLiteral(", "));
}

QString artworkSectionHtml(const Verification &verification, qsizetype listedPins)
{
    QStringList pinRows;
    qsizetype unlisted = 0;
    for (const VerifiedGroup &group : verification.groups) {
        for (const VerifiedQuestion &question : group.questions) {
            for (const int number : question.pinNumbers) {
                if (listedPins >= 0 && pinRows.size() >= listedPins) {
                    ++unlisted;
                    continue;
                }
                pinRows.append(QStringLiteral("<tr><td>%1</td><td>%2.%3. %4</td></tr>\n")
                                   .arg(number)
                                   .arg(group.number)
                                   .arg(question.number)
                                   .arg(question.title.toHtmlEscaped()));
            }
        }
    }
    if (!verification.artwork && pinRows.isEmpty())
        return {};
    QString html = QStringLiteral("<h2 class='summary'>Projekt etykiety</h2>\n");
    if (const std::optional<ArtworkInfo> &artwork = verification.artwork) {
        html += QStringLiteral("<table class='summaryinfo'>\n"
                               "<tr><th>Plik:</th><td>%1</td></tr>\n"
                               "<tr><th>Rodzaj:</th><td>%2</td></tr>\n"
                               "<tr><th>Rozmiar:</th><td>%3</td></tr>\n"
                               "<tr><th>SHA-256:</th><td><code>%4</code></td></tr>\n"
                               "</table>\n")
                    .arg(artwork->name.toHtmlEscaped(), artwork->mediaType.toHtmlEscaped(),
                        artworkSizeText(artwork->size), artwork->sha256.toHtmlEscaped());
    } else {
        html += QStringLiteral("<p>Produkt nie ma już projektu etykiety, na którym "
                               "zaznaczono miejsca.</p>\n");
    }
    if (!pinRows.isEmpty()) {
        html += QStringLiteral("<p>Miejsca zaznaczone na etykiecie:</p>\n"
                               "<table class='pins' cellspacing='0' cellpadding='2'>\n"
                               "<tr><th>Nr</th><th>Pytanie</th></tr>\n")
            + pinRows.join(QString()) + QStringLiteral("</table>\n");
        if (unlisted > 0)
            html += QStringLiteral("<p>… i %1 kolejnych miejsc.</p>\n").arg(unlisted);
    }
    return html;
}

} // namespace etikora
