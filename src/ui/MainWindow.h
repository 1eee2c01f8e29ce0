#pragma once

#include "MainCommands.h"
#include "pages/Pages.h"
#include "questionnaire/Outline.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QMenu;
class QSettings;

namespace etikora {

class AboutWindow;
class CrashRecovery;
class EditionMigrationCommand;
class FootnotePopup;
class HttpFetcher;
class OutlineView;
class PageArea;
class PageLinks;
class PageShow;
class ProductFiles;
class ProductInfoDialog;
class ProductSession;
class ReportCommands;
class ShellOpener;
class UserDialogs;
class Workspace;
class MainToolBar;

// What the main window talks to outside itself. Tests hand in recording
// doubles; the application hands in the real dialogs, desktop and network.
struct MainWindowServices
{
    QString appDir; // the application folder, ending with a separator
    UserDialogs *dialogs = nullptr;
    ShellOpener *opener = nullptr;
    HttpFetcher *fetcher = nullptr;
    QSettings *settings = nullptr; // recent files, the window's place; none: in memory
};

// The main window over the open product: the outline, the page area, the
// commands with their menus and tool bar. The product, its answering and
// its file are the session's; the window shows what the session reports and
// hands it what the user does.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const MainWindowServices &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens the product file at path as Open does, without the dialog; the
    // window keeps the start layout when it cannot be loaded, and the error
    // box says why.
    void openFile(const QString &path);
    // Offers the recovery copies of sessions that ended without saving.
    void offerRecovery();

    // The open product. A product loaded into it shows in the window.
    ProductSession *session() const { return m_session; }
    const QString &appDir() const { return m_appDir; }
    const QString &updateInfoUrl() const { return m_updateInfoUrl; }
    const Page &headHtml() const { return m_headHtml; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void connectCommands();
    void connectSession();
    void createMenus();
    void createControls();
    void initialize();
    // Runs a handler; a failure it throws is shown in the error box.
    template <typename Handler> void guarded(Handler &&handler);
    // Shows message in the error box, and logs it.
    void showError(const QString &message);

    // Commands.
    void showProductInfo();
    // The footnote popup, made on first use.
    FootnotePopup *footnotePopup();
    void checkForUpdate();
    void showAbout();
    // Makes the item at position current, or shows its page again when it
    // is current already (the summary may be shown).
    void showItem(const OutlinePosition &position);

    // What the session reports.
    void onProductLoaded();
    void onCurrentChanged(const OutlinePosition &position);
    void applyCommandState(const AnswerCommandState &state);
    void updateTitle();
    void updateDocumentCommands();

    // Pages.
    void showStartPage();
    void showCurrentPage(bool scrollToEnd);
    void showSummaryPage();

    MainWindowServices m_services;
    ProductSession *m_session = nullptr;
    ProductFiles *m_files = nullptr;
    PageLinks *m_pageLinks = nullptr;
    ReportCommands *m_reports = nullptr;
    CrashRecovery *m_recovery = nullptr;
    EditionMigrationCommand *m_migration = nullptr;
    MainCommands m_commands;

    // Controls.
    MainToolBar *m_toolBar = nullptr;
    Workspace *m_workspace = nullptr;
    OutlineView *m_outlineView = nullptr;
    PageArea *m_pageArea = nullptr;
    QMenu *m_documentsMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QAction *m_fileMenuPrintSeparator = nullptr;

    // Auxiliary windows, created hidden with the main window.
    FootnotePopup *m_footnotePopup = nullptr;
    ProductInfoDialog *m_productInfoDialog = nullptr;
    AboutWindow *m_aboutWindow = nullptr;

    // Window state.
    QString m_appDir;
    QString m_updateInfoUrl;
    Page m_headHtml;
    std::unique_ptr<PageShow> m_pages;
    bool m_titleModified = false;
    bool m_shownOnce = false;
    bool m_summaryShown = false;
};

} // namespace etikora
