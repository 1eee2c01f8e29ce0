#pragma once

#include "FakeServices.h"
#include "MainWindowAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace etikora;

// A fixture of the answering tests.
inline QString fixturePath(const QString &name)
{
    return QStringLiteral(ETIKORA_TEST_DATA_DIR "/answering/") + name;
}

// The main window with recording dialogs and desktop. The tests' own
// harnesses add the application folder and the fetcher they need, then make
// the window with createWindow.
class MainWindowHarness
{
public:
    MainWindowHarness(const MainWindowHarness &) = delete;
    MainWindowHarness &operator=(const MainWindowHarness &) = delete;

    MainWindow &w() const { return *window; }

    // The product made from the questionnaire template.
    void newProduct() { mainAction(*window, "newAction")->trigger(); }

    void select(int group, int question = -1)
    {
        outlineView(*window)->setCurrentIndex(itemAt(*window, group, question));
    }

    // Opens path through the Open command, its dialog answered with it.
    void open(const QString &path)
    {
        dialogs.filesToOpen << path;
        mainAction(*window, "openAction")->trigger();
    }

    FakeDialogs dialogs;
    RecordingOpener opener;
    std::unique_ptr<MainWindow> window;

protected:
    MainWindowHarness() = default;

    void createWindow(const QString &appDir, HttpFetcher *fetcher)
    {
        window = std::make_unique<MainWindow>(
            MainWindowServices { appDir, &dialogs, &opener, fetcher });
    }
};

// A fresh application folder holding the page head, the start page, the
// settings and the small questionnaire of the window tests, with the window
// that runs on it. prepareDocs fills the Docs folder before the window is
// created; without it there is no Docs folder at all.
class FixtureFolderHarness : public MainWindowHarness
{
public:
    explicit FixtureFolderHarness(const std::function<void(QDir &)> &prepareDocs = {})
    {
        appDir = folder.path() + QLatin1Char('/');
        const QString data = QStringLiteral(ETIKORA_APP_DATA_DIR "/");
        for (const QString &name : { QStringLiteral("Head.html"), QStringLiteral("StartPage.html"),
                 QStringLiteral("Params.conf") })
            QFile::copy(data + name, appDir + name);
        QFile::copy(fixturePath(QStringLiteral("NewProduct.xml")),
            appDir + QStringLiteral("NewProduct.xml"));
        if (prepareDocs) {
            QDir root(appDir);
            root.mkdir(QStringLiteral("Docs"));
            QDir docs(appDir + QStringLiteral("Docs"));
            prepareDocs(docs);
        }
        createWindow(appDir, nullptr);
    }
    // The window goes before the folder it runs on.
    ~FixtureFolderHarness() { window.reset(); }

    // Opens a copy of a fixture product file, so that saving leaves the
    // fixture as it is.
    void openProduct(const QString &fixture)
    {
        const QString path = appDir + fixture;
        QFile::copy(fixturePath(fixture), path);
        open(path);
    }

    QString docsPath(const QString &name) const
    {
        return appDir + QStringLiteral("Docs") + QDir::separator() + name;
    }

    QTemporaryDir folder;
    QString appDir;
};
