#include "app/ReportCommand.h"

#include "base/AppError.h"
#include "base/AppPaths.h"
#include "htmlview/ReportPrinter.h"
#include "pages/Report.h"
#include "questionnaire/ProductSession.h"
#include "ui/ArtworkReport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace etikora {

namespace {

void printError(const QString &message)
{
    std::fputs((message + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

} // namespace

void chooseReportPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int writeReportCommand(const QString &productPath, const QString &reportPath)
{
    const QString product = QDir::current().absoluteFilePath(productPath);
    ProductSession session;
    if (!session.open(product)) {
        printError(errorBoxText(session.errorString()));
        return 1;
    }
    ReportContent report;
    try {
        report = buildProductReport(
            session.rootElement(), product, QDateTime::currentDateTime(), applicationFolder());
        addArtworkPages(report, session.rootElement());
    } catch (const std::exception &error) {
        printError(errorBoxText(exceptionMessage(error)));
        return 3;
    }

    QString error;
    if (!writeReportPdf(report, QDir::current().absoluteFilePath(reportPath), product, &error)) {
        printError(error);
        return 3;
    }
    return 0;
}

} // namespace etikora
