#pragma once

#include "questionnaire/Verification.h"

#include <QDateTime>
#include <QString>

namespace etikora {

// The questionnaire's title for a report: the document element's Tytul
// attribute when it has a non-blank one, else the regulation's name.
QString questionnaireTitle(const XmlNode &rootElement);

// What a report names besides the verification itself.
struct ReportDetails
{
    QString productFileName; // shown as given, usually the file's name alone
    QDateTime createdAt; // the date and time of the report
    QString questionnaireTitle;
    QString appDir; // for pictures named in remarks; ends with a separator
};

// The verification report: one self-contained HTML document laid out for A4
// paper and readable in black and white. The title, the product file, the
// date, the questionnaire, the information fields, the counts, a table of
// every question with its answer (TAK, NIE or "brak odpowiedzi"), the
// non-compliances with their remarks, and a block for the signature.
// Product texts that are not markup are escaped; remarks go through the
// markup with footnote and document references as plain text and pictures
// embedded. The document's own policy forbids scripts and every load but
// embedded pictures, so nothing a product holds can fetch or run anything.
QString buildReportHtml(const Verification &verification, const ReportDetails &details);

// The report of the product whose document element is root, named after the
// file name part of productName, made at createdAt.
QString buildProductReport(const XmlNode &root, const QString &productName,
    const QDateTime &createdAt, const QString &appDir);

} // namespace etikora
