#include "app/ReportCommand.h"

#include "base/AppError.h"
#include "base/AppPaths.h"
#include "document/ProductDocument.h"
#include "htmlview/ReportPrinter.h"
#include "pages/Report.h"
#include "questionnaire/Outline.h"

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
    QString html;
    try {
        ProductDocument document;
        document.load(product);
        const XmlNode root = document.documentElement();
        // The window refuses a product without groups the same way.
        if (OutlineIndex(root).groupCount() == 0) {
            throw AppError(
                QStringLiteral("Plik „%1” nie zawiera żadnej grupy pytań (elementów Group)")
                    .arg(QDir::toNativeSeparators(product)));
        }
        const ReportDetails details { QFileInfo(product).fileName(), QDateTime::currentDateTime(),
            questionnaireTitle(root), applicationFolder() };
        html = buildReportHtml(gatherVerification(root), details);
    } catch (const std::exception &error) {
        printError(errorBoxText(exceptionMessage(error)));
        return 1;
    }

    QString error;
    if (!writeReportPdf(html, QDir::current().absoluteFilePath(reportPath), &error)) {
        printError(error);
        return 3;
    }
    return 0;
}

} // namespace etikora
