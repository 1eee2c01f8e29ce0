#include "ReportTiming.h"

#include "Output.h"
#include "ProductGenerator.h"

#include "document/ProductDocument.h"
#include "htmlview/ReportPrinter.h"
#include "pages/Pages.h"
#include "pages/Report.h"
#include "pages/Summary.h"
#include "questionnaire/Schema.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace etikora;

namespace {

constexpr int kQuestions = 10000;
constexpr int kRuns = 11;
constexpr int kPdfRuns = 3;
constexpr double kTargetMs = 50.0;

// Sets every question's answer to answerOf(its number, counted from 1).
void answerAll(const XmlNode &root, const std::function<QString(int)> &answerOf)
{
    int index = 0;
    for (XmlNode group = root.firstChild(); group; group = group.nextSibling()) {
        if (!group.isElement() || group.nodeName() != Schema::kGroup)
            continue;
        for (XmlNode question = group.firstChild(); question; question = question.nextSibling()) {
            if (!question.isElement() || question.nodeName() != Schema::kQuestion)
                continue;
            question.setAttribute(Schema::kAnswer, answerOf(++index));
        }
    }
}

// Answers every question that has none: every seventh NIE, the rest TAK,
// leaving every thirteenth open, so that the summary and the report carry
// faults with remarks and open questions throughout.
void answerMost(const XmlNode &root)
{
    answerAll(root, [](int index) {
        if (index % 13 == 0)
            return QString();
        return QString(index % 7 == 0 ? Schema::kNo : Schema::kYes);
    });
}

// Answers every question: every tenth NIE, the rest TAK, and gives each a
// note, so that the report carries a thousand findings of 10 000 questions,
// each with its remark, its footnotes and its note.
QByteArray answeredWithNotes(const QByteArray &bytes)
{
    QByteArray out = bytes;
    out.replace("</Question>", "<Note>zmierzono 0,8 mm</Note></Question>");
    ProductDocument document;
    document.loadFromBytes(out, QStringLiteral("report-pdf-timing.etk"));
    answerAll(document.documentElement(),
        [](int index) { return QString(index % 10 == 0 ? Schema::kNo : Schema::kYes); });
    return document.serialize();
}

} // namespace

void printReportTiming(const QString &appDir)
{
    const GeneratedProduct product = generateProduct(kQuestions);
    ProductDocument document;
    document.loadFromBytes(product.bytes, QStringLiteral("report-timing.etk"));
    const XmlNode root = document.documentElement();
    answerMost(root);
    const Page head = loadHeadHtml(appDir).value();

    qsizetype summaryBytes = 0;
    const double summaryMs = medianMs(kRuns, [&] {
        QStringList listCloseTags;
        const Page page = buildPage(head,
            buildSummaryBody(
                gatherVerification(root, QuestionDetails::OnRequest), listCloseTags, appDir));
        summaryBytes = pageBytes(page).size();
    });
    qsizetype reportBytes = 0;
    const double reportMs = medianMs(kRuns, [&] {
        const ReportDetails details { QStringLiteral("report-timing.etk"),
            QDateTime::currentDateTime(), questionnaireTitle(root), appDir, QString(),
            QDateTime() };
        const ReportContent report = buildReport(gatherVerification(root), details);
        reportBytes = 0;
        for (const ReportBlock &block : report.blocks)
            reportBytes += block.html.toUtf8().size();
    });

    // The whole report as a PDF file, as Eksportuj raport do PDF and
    // --raport write it.
    ProductDocument noted;
    noted.loadFromBytes(answeredWithNotes(product.bytes), QStringLiteral("report-pdf-timing.etk"));
    const XmlNode notedRoot = noted.documentElement();
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(QStringLiteral("raport.pdf"));
    bool written = true;
    const double pdfMs = medianMs(kPdfRuns, [&] {
        const ReportContent report = buildProductReport(notedRoot,
            QStringLiteral("report-pdf-timing.etk"), QDateTime::currentDateTime(), appDir);
        QString error;
        written = writeReportPdf(report, pdfPath, QString(), &error) && written;
    });
    const qint64 pdfBytes = QFileInfo(pdfPath).size();

    const auto line = [](const QString &name, double ms, qsizetype bytes) {
        say(QStringLiteral("| %1 (%2 kB of HTML) | %3 ms | < %4 ms | %5 |")
                .arg(name)
                .arg(bytes / 1024)
                .arg(ms, 0, 'f', 2)
                .arg(kTargetMs, 0, 'f', 0)
                .arg(ms < kTargetMs ? QStringLiteral("met") : QStringLiteral("NOT MET")));
    };
    say(QString());
    say(QStringLiteral("| Verification outcome, %1 questions (median of %2) | Time | Target | "
                       "Verdict |")
            .arg(kQuestions)
            .arg(kRuns));
    say(QStringLiteral("|---|---|---|---|"));
    line(QStringLiteral("Summary page: gather, body, frame, bytes"), summaryMs, summaryBytes);
    line(QStringLiteral("Report: gather, blocks of HTML"), reportMs, reportBytes);
    say(QString());
    say(QStringLiteral("| Report as PDF, %1 questions, 1 000 NIE with notes and footnotes "
                       "(median of %2) | Time | PDF | Written |")
            .arg(kQuestions)
            .arg(kPdfRuns));
    say(QStringLiteral("|---|---|---|---|"));
    say(QStringLiteral(
        "| Gather, blocks, pages laid out twice, PDF file written | %1 ms | %2 kB | %3 |")
            .arg(pdfMs, 0, 'f', 0)
            .arg(pdfBytes / 1024)
            .arg(written ? QStringLiteral("yes") : QStringLiteral("NO")));
}

namespace {

// The high-water mark of a running process's resident memory, from
// /proc/PID/status, in KiB; 0 once it has gone.
qint64 residentPeakKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

struct ReportRun
{
    double seconds = 0;
    qint64 peakKiB = 0;
    qint64 pdfBytes = 0;
    int status = -1;
};

// Runs `executable --raport` on the product as a user would, watching the
// process's resident peak until it ends. The report is written by that one
// process: no page renderer takes part.
ReportRun runReportCommand(const QString &executable, const QString &product, const QString &pdf)
{
    ReportRun run;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(executable, { QStringLiteral("--raport"), product, pdf });
    if (!process.waitForStarted())
        return run;
    const qint64 pid = process.processId();
    while (!process.waitForFinished(20))
        run.peakKiB = std::max(run.peakKiB, residentPeakKiB(pid));
    run.seconds = clock.elapsed() / 1000.0;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.pdfBytes = QFileInfo(pdf).size();
    return run;
}

} // namespace

void printReportScaling(const QString &executable, const std::vector<int> &sizes)
{
    QTemporaryDir dir;
    std::vector<int> measured;
    std::vector<ReportRun> runs;
    for (const int size : sizes) {
        if (size < 1000)
            continue;
        const QString product = dir.filePath(QStringLiteral("raport-%1.etk").arg(size));
        QFile file(product);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(answeredWithNotes(generateProduct(size).bytes)) < 0)
            continue;
        file.close();
        measured.push_back(size);
        runs.push_back(
            runReportCommand(executable, product, dir.filePath(QStringLiteral("raport.pdf"))));
        QFile::remove(product);
    }
    if (runs.empty())
        return;
    say(QString());
    say(QStringLiteral("| Report as PDF by `etikora --raport`, every tenth question NIE, every "
                       "question with a note | Questions | Time | Peak resident memory | PDF | "
                       "Status | Time ÷ previous size |"));
    say(QStringLiteral("|---|---|---|---|---|---|---|"));
    for (size_t i = 0; i < runs.size(); ++i) {
        const ReportRun &run = runs[i];
        const QString growth = i == 0 ? QStringLiteral("–")
                                      : QStringLiteral("%1× for %2×")
                                            .arg(run.seconds / runs[i - 1].seconds, 0, 'f', 1)
                                            .arg(double(measured[i]) / measured[i - 1], 0, 'f', 0);
        say(QStringLiteral("| | %1 | %2 s | %3 MB | %4 MB | %5 | %6 |")
                .arg(measured[i])
                .arg(run.seconds, 0, 'f', 1)
                .arg(run.peakKiB / 1024)
                .arg(run.pdfBytes / (1024.0 * 1024.0), 0, 'f', 1)
                .arg(run.status)
                .arg(growth));
    }
    say(QStringLiteral("\nTargets: time linear (≤ 12× per 10× step), peak memory ≤ 1024 MB at "
                       "100 000 questions, status 0 at every size."));
}
