#include "ReportCommands.h"

#include "ArtworkReport.h"

#include "base/AppError.h"
#include "htmlview/ReportPrinter.h"
#include "pages/Report.h"
#include "questionnaire/ProductSession.h"
#include "services/UserDialogs.h"

#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QWidget>

namespace etikora {

namespace {

// Keeps the busy cursor up while the report is laid out and printed.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

ReportCommands::ReportCommands(
    ProductSession *session, UserDialogs *dialogs, const QString &appDir, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_appDir(appDir)
    , m_window(window)
{
    setObjectName(QStringLiteral("reportCommands"));
}

ReportContent ReportCommands::reportContent()
{
    // Text typed into an information field belongs in the report.
    m_session->commitEdits();
    ReportContent report = buildProductReport(
        m_session->rootElement(), m_session->fileName(), QDateTime::currentDateTime(), m_appDir);
    addArtworkPages(report, m_session->rootElement());
    return report;
}

void ReportCommands::printReport()
{
    if (!m_session->isOpen())
        return;
    const ReportContent report = reportContent();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Raport weryfikacji etykiety"));
    if (!m_dialogs->choosePrinter(m_window, &printer))
        return;
    QString error;
    bool printed = false;
    {
        const BusyCursor busy;
        printed = etikora::printReport(report, &printer, &error);
    }
    if (!printed)
        m_dialogs->showError(m_window, errorBoxText(error));
}

void ReportCommands::exportReport()
{
    if (!m_session->isOpen())
        return;
    const QFileInfo product(m_session->fileName());
    if (m_lastPdfName.isEmpty())
        m_lastPdfName = product.completeBaseName() + QStringLiteral("-raport.pdf");
    const FileDialogRequest request { QStringLiteral("pdf"),
        { QStringLiteral("Dokumenty PDF (*.pdf)"), QStringLiteral("Wszystkie pliki (*)") },
        m_lastPdfName, product.isAbsolute() ? product.path() : QString() };
    QString chosen = m_dialogs->chooseFileToSave(m_window, request);
    if (chosen.isEmpty())
        return;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".pdf");
    m_lastPdfName = chosen;
    const ReportContent report = reportContent();
    QString error;
    bool written = false;
    {
        const BusyCursor busy;
        written = writeReportPdf(report, chosen, m_session->fileName(), &error);
    }
    if (!written)
        m_dialogs->showError(m_window, errorBoxText(error));
}

} // namespace etikora
