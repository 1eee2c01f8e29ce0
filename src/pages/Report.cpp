#include "Report.h"
#include "ArtworkHtml.h"
#include "NutritionHtml.h"

#include "HtmlSanitizer.h"
#include "InfoPage.h"
#include "Markup.h"
#include "ReportPictures.h"
#include "Summary.h"

#include "base/AppError.h"
#include "base/Blanks.h"
#include "base/TextFile.h"
#include "base/Version.h"
#include "questionnaire/Schema.h"

#include <QFileInfo>

namespace etikora {

namespace {

// The report's limits, in millions of characters of its HTML. The pages are
// laid out one block at a time, so the number of questions is not limited;
// but all blocks are held until they are printed, and a block is laid out
// whole for every page it runs over, so a block of hundreds of pages (a remark
// or note the size of a book) would take the layout hours. Such a report is
// refused before it is made.
constexpr qsizetype kMaxTextMegabytes = 256;
constexpr qsizetype kMaxBlockMegabytes = 1;

// The blocks' style, in the part of CSS that Qt's rich text reads: black
// text on white, NIE told apart by weight and words, not by colour alone.
const char kReportStyle[] = R"css(
h1 { font-size: 16pt; font-weight: bold; margin-top: 0px; margin-bottom: 8px; }
h2 { font-size: 12pt; font-weight: bold; margin-top: 14px; margin-bottom: 4px; }
h3 { font-size: 10.5pt; font-weight: bold; margin-top: 8px; margin-bottom: 3px; }
p { margin-top: 2px; margin-bottom: 2px; }
th { text-align: left; font-weight: bold; }
td.nutritionsub { padding-left: 12px; }
p.verdict { font-size: 13pt; font-weight: bold; margin: 0px; }
p.counts { margin-top: 6px; font-weight: bold; }
span.empty, p.none { font-style: italic; }
p.question { font-weight: bold; }
p.label { font-weight: bold; margin-top: 5px; }
p.note { white-space: pre-wrap; }
tr.no td { font-weight: bold; }
tr.none td.answer { font-style: italic; }
tr.group td { font-weight: bold; }
td.remarknote { font-style: italic; }
sup.przypis { font-size: 7pt; }
p.gap { font-size: 4pt; margin: 0px; }
)css";

QString escaped(const QString &text)
{
    return escapeInfoText(text);
}

// Lines of a field's value as escaped text joined by line breaks.
QString valueHtml(const QString &value)
{
    QString html;
    const QStringList lines = splitLines(value);
    for (const QString &line : lines) {
        if (!html.isEmpty())
            html += QLatin1StringView("<br/>");
        html += escaped(line);
    }
    return html;
}

QString answerCell(const VerifiedQuestion &question)
{
    switch (question.kind) {
    case AnswerKind::Yes:
        return QStringLiteral("TAK");
    case AnswerKind::No:
        return QStringLiteral("NIE ✗");
    case AnswerKind::None:
        return QStringLiteral("brak odpowiedzi");
    case AnswerKind::NotApplicable:
        return QStringLiteral("Nie dotyczy");
    case AnswerKind::Other:
        break;
    }
    return QStringLiteral("„") + escaped(question.answer) + QStringLiteral("”");
}

QLatin1StringView rowClass(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::No:
        return QLatin1StringView(" class='no'");
    case AnswerKind::None:
        return QLatin1StringView(" class='none'");
    default:
        return QLatin1StringView();
    }
}

QString dateText(const QDateTime &at)
{
    return at.toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
}

QString detailRow(const QString &name, const QString &valueHtml)
{
    return QStringLiteral("<tr><th width='34%'>%1</th><td>%2</td></tr>\n").arg(name, valueHtml);
}

QString filledOrNot(const QString &value)
{
    return trimBlanks(value).isEmpty() ? QStringLiteral("<span class='empty'>nie wypełniono</span>")
                                       : valueHtml(value);
}

ReportBlock plain(QString html, bool keepWithNext = false)
{
    return { std::move(html), ReportBlock::Role::Plain, keepWithNext };
}

void addDetails(
    ReportContent &report, const Verification &verification, const ReportDetails &details)
{
    QString html = QStringLiteral("<h1>Raport weryfikacji etykiety</h1>\n"
                                  "<table class='details' width='100%' cellspacing='0' "
                                  "cellpadding='2'>\n");
    html += detailRow(QStringLiteral("Plik produktu:"), escaped(details.productFileName));
    for (const InformationField &field : verification.informationFields)
        html += detailRow(escaped(field.name) + QLatin1Char(':'), filledOrNot(field.value));
    html += detailRow(QStringLiteral("Kwestionariusz:"), escaped(details.questionnaireTitle));
    html += detailRow(QStringLiteral("Wydanie kwestionariusza:"),
        details.questionnaireEdition.isEmpty()
            ? QStringLiteral("<span class='empty'>nie podano</span>")
            : escaped(details.questionnaireEdition));
    html += detailRow(QStringLiteral("Program:"),
        QStringLiteral("Etikora %1").arg(QString::fromUtf8(kProductVersionText)));
    const QDateTime verifiedAt
        = details.verifiedAt.isValid() ? details.verifiedAt : details.createdAt;
    html += detailRow(QStringLiteral("Data weryfikacji:"), dateText(verifiedAt));
    html += detailRow(QStringLiteral("Data raportu:"), dateText(details.createdAt));
    html += QLatin1StringView("</table>\n");
    report.blocks.push_back(plain(html));

    report.blocks.push_back(plain(
        QStringLiteral("<table class='verdict' width='100%' border='1' cellspacing='0' "
                       "cellpadding='6'><tr><td><p class='verdict'>%1</p></td></tr></table>\n"
                       "<p class='counts'>%2</p>\n")
            .arg(verdictText(verdictOf(verification.counts)), countsText(verification.counts))));
}

QString questionLine(const VerifiedGroup &group, const VerifiedQuestion &question)
{
    return QStringLiteral("%1.%2. %3")
        .arg(group.number)
        .arg(question.number)
        .arg(escaped(question.title));
}

void addFinding(ReportContent &report, const Verification &verification,
    const OutlinePosition &place, ReportPictures &pictures)
{
    const VerifiedGroup &group = verification.group(place);
    const VerifiedQuestion &question = verification.question(place);
    QString html = QStringLiteral("<table class='fault' width='100%' border='1' cellspacing='0' "
                                  "cellpadding='5'><tr><td>\n");
    html += QStringLiteral("<p class='question'>%1 – NIE%2</p>\n")
                .arg(questionLine(group, question),
                    question.severity.isEmpty()
                        ? QString()
                        : QStringLiteral(" (niezgodność %1)").arg(question.severity));
    QStringList listCloseTags;
    QStringList remark;
    MarkupRenderer renderer(listCloseTags, pictures.appDir(), { place.question, 1, place.group });
    renderer.setTokenStyle(TokenStyle::Print);
    renderer.setPictures(&pictures);
    renderer.renderTextLines(splitLines(question.remark), remark, RemarkText);
    if (!remark.isEmpty()) {
        html += QLatin1StringView("<div class='remark'>\n");
        html += sanitizeProductHtml(remark.join(QLatin1Char('\n')));
        html += QLatin1StringView("\n</div>\n");
    }
    html += QLatin1StringView("<p class='label'>Podstawa prawna:</p>\n");
    if (question.legalBasis.isEmpty())
        html += QStringLiteral("<p class='none'>Kwestionariusz nie wskazuje przepisu.</p>\n");
    for (const QString &basis : question.legalBasis)
        html += QStringLiteral("<p class='basis'>%1</p>\n").arg(valueHtml(basis));
    if (const QString places = pinPlacesText(question); !places.isEmpty())
        html += QStringLiteral("<p class='label'>%1</p>\n").arg(places);
    if (!question.note.isEmpty()) {
        html += QStringLiteral(
            "<p class='label'>Uwagi sprawdzającego:</p>\n<p class='note'>%1</p>\n")
                    .arg(valueHtml(question.note));
    }
    html += QStringLiteral(
        "<table class='action' width='100%' cellspacing='0' cellpadding='3'>\n"
        "<tr><td width='30%'>Działanie korygujące:</td><td>……………………………………………………</td></tr>\n"
        "<tr><td>Odpowiedzialny:</td><td>……………………………………</td></tr>\n"
        "<tr><td>Termin:</td><td>……………………</td></tr>\n</table>\n");
    // A little space sets the finding off from the next one.
    html += QLatin1StringView("</td></tr></table>\n<p class='gap'>&nbsp;</p>\n");
    report.blocks.push_back(plain(html));
}

void addFindings(ReportContent &report, const Verification &verification, ReportPictures &pictures)
{
    report.blocks.push_back(plain(QStringLiteral("<h2>Niezgodności do poprawienia</h2>\n"), true));
    if (verification.nonCompliances.empty()) {
        report.blocks.push_back(plain(verification.counts.answered < verification.counts.total
                ? QStringLiteral("<p class='none'>Żadna z udzielonych odpowiedzi nie jest "
                                 "odpowiedzią NIE.</p>\n")
                : QStringLiteral("<p class='none'>Brak niezgodności.</p>\n")));
        return;
    }
    int shownGroup = -1;
    for (const OutlinePosition &place : verification.nonCompliances) {
        if (place.group != shownGroup) {
            shownGroup = place.group;
            const VerifiedGroup &group = verification.group(place);
            report.blocks.push_back(plain(
                QStringLiteral("<h3>%1. %2</h3>\n").arg(group.number).arg(escaped(group.title)),
                true));
        }
        addFinding(report, verification, place, pictures);
    }
}

QString noteCell(const VerifiedQuestion &question)
{
    if (question.note.isEmpty())
        return QString();
    return QStringLiteral("<br/><i>Uwagi: %1</i>").arg(valueHtml(question.note));
}

// A list of questions, one row each, with the checker's note under the
// question and, where the answer is not one the program writes, that answer.
void addQuestionList(ReportContent &report, const Verification &verification,
    const std::vector<OutlinePosition> &places)
{
    for (const OutlinePosition &place : places) {
        const VerifiedQuestion &question = verification.question(place);
        QString html = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='2'><tr>"
                                      "<td class='item'>%1")
                           .arg(questionLine(verification.group(place), question));
        if (question.kind == AnswerKind::Other)
            html += QStringLiteral(" – odpowiedź %1 nie jest odpowiedzią programu")
                        .arg(answerCell(question));
        html += noteCell(question);
        html += QLatin1StringView("</td></tr></table>\n");
        report.blocks.push_back({ html, ReportBlock::Role::Plain, false });
    }
}

void addOpenQuestions(ReportContent &report, const Verification &verification)
{
    report.blocks.push_back(plain(QStringLiteral("<h2>Pytania bez odpowiedzi</h2>\n"), true));
    if (verification.unanswered.empty() && verification.unrecognised.empty()) {
        report.blocks.push_back(
            plain(QStringLiteral("<p class='none'>Wszystkie pytania mają odpowiedź.</p>\n")));
        return;
    }
    addQuestionList(report, verification, verification.unanswered);
    addQuestionList(report, verification, verification.unrecognised);
}

void addNotApplicable(ReportContent &report, const Verification &verification)
{
    // Questionnaires without "Nie dotyczy" have no such section.
    if (verification.notApplicable.empty())
        return;
    report.blocks.push_back(
        plain(QStringLiteral("<h2>Pytania, których nie dotyczy produkt</h2>\n"), true));
    addQuestionList(report, verification, verification.notApplicable);
}

const QString kRowOpen = QStringLiteral("<table class='answers' width='100%' cellspacing='0' "
                                        "cellpadding='2'>");

void addAnswerTable(ReportContent &report, const Verification &verification)
{
    report.blocks.push_back(plain(QStringLiteral("<h2>Wszystkie odpowiedzi</h2>\n"), true));
    report.blocks.push_back({ kRowOpen
            + QStringLiteral("<tr class='head'><th width='9%'>Nr</th><th>Pytanie</th>"
                             "<th width='20%'>Odpowiedź</th></tr></table>\n"),
        ReportBlock::Role::TableHead, true });
    for (const VerifiedGroup &group : verification.groups) {
        const QString groupNumber = QString::number(group.number);
        report.blocks.push_back({ kRowOpen
                + QStringLiteral("<tr class='group'><td class='number' width='9%'>%1.</td>"
                                 "<td>%2</td></tr></table>\n")
                      .arg(groupNumber, escaped(group.title)),
            ReportBlock::Role::TableRow, true });
        for (const VerifiedQuestion &question : group.questions) {
            QString html = kRowOpen;
            html += QLatin1StringView("<tr");
            html += rowClass(question.kind);
            html += QLatin1StringView("><td class='number' width='9%'>");
            html += groupNumber;
            html += QLatin1Char('.');
            html += QString::number(question.number);
            html += QLatin1StringView("</td><td>");
            html += escaped(question.title);
            html += noteCell(question);
            html += QLatin1StringView("</td><td class='answer' width='20%'>");
            html += answerCell(question);
            html += QLatin1StringView("</td></tr></table>\n");
            report.blocks.push_back({ std::move(html), ReportBlock::Role::TableRow, false });
        }
    }
}

// Refuses a report over the limits above.
void checkSize(const ReportContent &report)
{
    qsizetype size = 0;
    qsizetype largestBlock = 0;
    for (const ReportBlock &block : report.blocks) {
        size += block.html.size();
        largestBlock = std::max(largestBlock, block.html.size());
    }
    constexpr qsizetype kMega = qsizetype(1024) * 1024;
    if (size / kMega >= kMaxTextMegabytes) {
        throw AppError(QStringLiteral("Raport tego produktu byłby za duży, by go wydrukować: "
                                      "jego tekst ma %1 MB, a raport mieści najwyżej %2 MB")
                           .arg(size / kMega)
                           .arg(kMaxTextMegabytes));
    }
    if (largestBlock > kMaxBlockMegabytes * kMega) {
        throw AppError(QStringLiteral("Raport tego produktu byłby za duży, by go wydrukować: "
                                      "tekst jednego pytania z uwagą i notatką ma %1 MB, "
                                      "a raport mieści najwyżej %2 MB przy jednym pytaniu")
                           .arg((largestBlock + kMega - 1) / kMega)
                           .arg(kMaxBlockMegabytes));
    }
}

} // namespace

QString questionnaireTitle(const XmlNode &rootElement)
{
    const QString title = rootElement.attributeText(Schema::kQuestionnaireTitle);
    const QStringView trimmed = trimBlanks(title);
    if (!trimmed.isEmpty())
        return trimmed.toString();
    return QStringLiteral("Rozporządzenie (UE) nr 1169/2011");
}

QString verdictText(const Verdict &verdict)
{
    const QString found = QStringLiteral("STWIERDZONO NIEZGODNOŚCI: %1").arg(verdict.nonCompliant);
    switch (verdict.kind) {
    case Verdict::Kind::Incomplete: {
        // "z 1 pytania", "z 2 pytań", "z 5 pytań", "z 22 pytań"
        QString text
            = QStringLiteral("WERYFIKACJA NIEPEŁNA – %1 z %2 %3 bez odpowiedzi")
                  .arg(verdict.unverified)
                  .arg(verdict.total)
                  .arg(verdict.total == 1 ? QStringLiteral("pytania") : QStringLiteral("pytań"));
        // What was found so far is never hidden behind the missing answers.
        if (verdict.nonCompliant > 0)
            text += QStringLiteral("; ") + found;
        return text;
    }
    case Verdict::Kind::NonCompliant:
        return found;
    case Verdict::Kind::Compliant:
        break;
    }
    return QStringLiteral("NIE STWIERDZONO NIEZGODNOŚCI");
}

ReportContent buildReport(const Verification &verification, const ReportDetails &details)
{
    ReportContent report;
    // The title and every page's head name the product by its file's name.
    const QString product = QFileInfo(details.productFileName).completeBaseName();
    report.title = QStringLiteral("Raport weryfikacji etykiety – %1")
                       .arg(product.isEmpty() ? details.productFileName : product);
    report.runningHeader = report.title;
    report.styleSheet = QString::fromUtf8(kReportStyle);
    report.blocks.reserve(size_t(verification.counts.total + verification.groups.size()) * 2 + 32);
    ReportPictures pictures(details.appDir);
    addDetails(report, verification, details);
    addFindings(report, verification, pictures);
    addOpenQuestions(report, verification);
    addNotApplicable(report, verification);
    addAnswerTable(report, verification);
    const QString nutrition = nutritionSectionHtml(verification.nutrition);
    if (!nutrition.isEmpty())
        report.blocks.push_back(plain(nutrition));
    if (const QString artwork = artworkSectionHtml(verification); !artwork.isEmpty())
        report.blocks.push_back(plain(artwork));
    report.blocks.push_back(
        plain(QStringLiteral("<p class='signature'>Sprawdził(a): ……………………………&nbsp;&nbsp;&nbsp; "
                             "Data: ……………………&nbsp;&nbsp;&nbsp; Podpis: ……………………………</p>\n")));
    checkSize(report);
    report.pictures = pictures.pictures();
    return report;
}

ReportContent buildProductReport(const XmlNode &root, const QString &productName,
    const QDateTime &createdAt, const QString &appDir)
{
    const QFileInfo file(productName);
    const ReportDetails details { file.fileName(), createdAt, questionnaireTitle(root), appDir,
        trimBlanks(root.attributeText(Schema::kQuestionnaireEdition)).toString(),
        file.isFile() ? file.lastModified() : createdAt };
    return buildReport(gatherVerification(root), details);
}

} // namespace etikora
