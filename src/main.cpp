#include "services/HttpFetcher.h"
#include "services/ShellOpener.h"
#include "shell/EtikoraApplication.h"
#include "shell/QtUserDialogs.h"
#include "shell/SplashWindow.h"
#include "shell/StartupProbe.h"
#include "shell/TForm1.h"
#include "shell/base/AppError.h"
#include "shell/base/AppPaths.h"

int main(int argc, char *argv[])
{
    EtikoraApplication app(argc, argv);
    QtUserDialogs dialogs;
    app.setErrorDialogs(&dialogs);
    try {
        app.installPolishTranslations();
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/etikora.png")));

        SplashWindow splash;
        splash.show();
        QApplication::processEvents();

        DesktopShellOpener opener;
        NetworkHttpFetcher fetcher;
        TForm1 mainWindow({applicationFolder(), &dialogs, &opener, &fetcher});
        installStartupProbe(mainWindow);
        mainWindow.show();
        splash.raise();
        QApplication::exec();
    } catch (const std::exception &error) {
        dialogs.showError(nullptr, errorBoxText(exceptionMessage(error)));
    }
    return 0;
}
