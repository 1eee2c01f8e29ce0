#include "app/OverviewCommand.h"
#include "app/ReportCommand.h"
#include "app/StartupProbe.h"
#include "base/AppError.h"
#include "base/AppPaths.h"
#include "base/CommandLine.h"
#include "htmlview/HtmlView.h"
#include "services/HttpFetcher.h"
#include "services/ShellOpener.h"
#include "ui/EtikoraApplication.h"
#include "ui/MainWindow.h"
#include "ui/QtUserDialogs.h"
#include "ui/SplashWindow.h"

#include <QDir>
#include <QSettings>

#include <cstdio>

using namespace etikora;

int main(int argc, char *argv[])
{
    // The command line is read before any application object exists, so
    // that --version and --help need neither a display nor the web engine.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine command = parseCommandLine(arguments);
    // Qt's application object reads options of its own (-stylesheet,
    // -reverse, -platform …) and the engine reads Chromium's switches in the
    // arguments it is given, even after "--". Our parser has read them all,
    // so Qt gets the program's name alone: a file named like an option stays
    // a file.
    int qtArgc = 1;
    char *qtArgv[] = { argv[0], nullptr };
    switch (command.action) {
    case CommandLine::Action::ShowVersion:
        std::fputs(qPrintable(versionLine() + QLatin1Char('\n')), stdout);
        return 0;
    case CommandLine::Action::ShowHelp:
        std::fputs(commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Fail:
        std::fputs(
            (command.message + QLatin1Char('\n') + commandLineHelp()).toLocal8Bit().constData(),
            stderr);
        return 2;
    case CommandLine::Action::WriteReport: {
        // No window and no dialog: the report is written and the status
        // says how it went, so a script can make many in a row.
        chooseReportPlatform();
        HtmlView::prepareEngine();
        QApplication app(qtArgc, qtArgv);
        return writeReportCommand(command.productPath, command.reportPath);
    }
    case CommandLine::Action::PrintOverview:
        return printOverviewCommand(command.productPath);
    case CommandLine::Action::Run:
        break;
    }

    HtmlView::prepareEngine();
    EtikoraApplication app(qtArgc, qtArgv);
    QtUserDialogs dialogs;
    try {
        app.installPolishTranslations();
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/etikora.png")));

        SplashWindow splash;
        splash.show();
        QApplication::processEvents();

        DesktopShellOpener opener;
        NetworkHttpFetcher fetcher;
        // Recent files live in the user's configuration folder.
        QSettings settings;
        MainWindow mainWindow({ applicationFolder(), &dialogs, &opener, &fetcher, &settings });
        installStartupProbe(mainWindow);
        mainWindow.show();
        splash.raise();
        mainWindow.offerRecovery();
        if (!command.productPath.isEmpty())
            mainWindow.openFile(QDir::current().absoluteFilePath(command.productPath));
        QApplication::exec();
    } catch (const std::exception &error) {
        dialogs.showError(nullptr, errorBoxText(exceptionMessage(error)));
    }
    return 0;
}
