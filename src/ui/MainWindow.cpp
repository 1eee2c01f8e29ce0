#include "MainWindow.h"

#include "ArtworkCommands.h"
#include "ArtworkPanel.h"
#include "CrashRecovery.h"
#include "EditionMigrationCommand.h"
#include "MainToolBar.h"
#include "OutlineSearchBar.h"
#include "OutlineView.h"
#include "PageArea.h"
#include "PageLinks.h"
#include "PageShow.h"
#include "Pictures.h"
#include "ProductFiles.h"
#include "ProductOverviewWindow.h"
#include "ProgressLabel.h"
#include "RecentFilesMenu.h"
#include "ReportCommands.h"
#include "ToolsMenu.h"
#include "WindowState.h"
#include "WindowTexts.h"
#include "Workspace.h"
#include "base/AppError.h"
#include "base/AppPaths.h"
#include "base/Logging.h"
#include "base/Params.h"
#include "base/Version.h"
#include "document/DocumentWriter.h"
#include "htmlview/HtmlView.h"
#include "questionnaire/ProductSession.h"
#include "questionnaire/Schema.h"
#include "services/LayoutFont.h"
#include "services/UpdateCheck.h"
#include "services/UserDialogs.h"
#include "ui/AboutWindow.h"
#include "ui/FootnotePopup.h"
#include "ui/ProductInfoDialog.h"
#include "ui/RequestProgressWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>

namespace etikora {

namespace {

const QString kTemplateName = QStringLiteral("NewProduct.xml");

} // namespace

template <typename Handler> void MainWindow::guarded(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showError(exceptionMessage(error));
    }
}

void MainWindow::showError(const QString &message)
{
    qCWarning(lcUi) << "reported to the user:" << message;
    m_services.dialogs->showError(this, errorBoxText(message));
}

MainWindow::MainWindow(const MainWindowServices &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_session(new ProductSession(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Etikora"));
    setAcceptDrops(true);
    setFont(layoutFont(11));
    m_files = new ProductFiles(m_session, m_services.dialogs, m_services.settings, this);
    connect(m_files, &ProductFiles::workspaceNeeded, this,
        [this] { m_workspace->setProductLayout(true); });
    connect(m_files, &ProductFiles::productChanged, this, &MainWindow::updateDocumentCommands);
    m_recovery = new CrashRecovery(m_session, m_files, m_services.dialogs, recoveryFolder(), this);
    m_commands = createMainCommands(this);
    connectCommands();
    createControls();
    createMenus();
    m_toolBar = new MainToolBar({ m_commands.newProduct, m_commands.open, m_commands.save,
                                    m_commands.saveAs, m_commands.productInfo, m_commands.summary },
        this);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // The progress stands at the right, where the commands' hints do not
    // cover it.
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->addPermanentWidget(new ProgressLabel(m_session, this));
    // The client area holds the tool bar; the menu bar stands above it and
    // the status bar below.
    resize(922, 656 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connectSession();
    initialize();
    new WindowState(this, m_services.settings);

    // The auxiliary windows live, hidden, as long as the main window. The
    // two with a page view of their own are made when first needed: every
    // view sets up a page in the engine, which a start does not wait for.
    m_aboutWindow = new AboutWindow(*m_services.opener, this);
    m_aboutWindow->setObjectName(QStringLiteral("aboutWindow"));
    m_pageLinks = new PageLinks(m_appDir, m_services.opener, m_services.dialogs, this);
    connect(m_pageLinks, &PageLinks::selectRequested, this, &MainWindow::showItem);
    connect(m_pageLinks, &PageLinks::footnoteRequested, this,
        [this](const QString &text) { footnotePopup()->showFootnote(text); });
    m_migration = new EditionMigrationCommand(
        m_session, m_files, m_pageArea->pageView(), m_appDir, m_headHtml, this);
    m_fileMenu->insertAction(m_fileMenuPrintSeparator, m_migration->action());
    connect(m_migration, &EditionMigrationCommand::previewShown, this, [this] {
        m_pageArea->showPanelsFor(XmlNode());
        m_summaryShown = true;
    });
    connect(m_migration, &EditionMigrationCommand::previewCancelled, this, [this] {
        if (const auto position = m_session->current())
            showItem(*position);
    });
    connect(m_migration, &EditionMigrationCommand::failed, this, &MainWindow::showError);
    auto *overview
        = new ProductOverviewWindow(m_services.dialogs, m_services.settings, m_appDir, this);
    auto *overviewAction = new QAction(QStringLiteral("Przegląd &produktów..."), this);
    overviewAction->setObjectName(QStringLiteral("overviewAction"));
    overviewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m_fileMenu->insertAction(m_migration->action(), overviewAction);
    connect(overviewAction, &QAction::triggered, overview, &ProductOverviewWindow::showOverview);
    connect(overview, &ProductOverviewWindow::openRequested, this, [this](const QString &path) {
        openFile(path);
        raise();
        activateWindow();
    });
    connect(m_pageArea->pageView(), &HtmlView::linkActivated, this, [this](const QString &href) {
        guarded([&] {
            if (!m_migration->follow(href))
                m_pageLinks->follow(href, m_session->currentElement());
        });
    });
    m_reports = new ReportCommands(m_session, m_services.dialogs, m_appDir, this);
    guarded([this] {
        m_pageLinks->fillDocumentsMenus({ m_toolBar->documentsPopup(), m_documentsMenu });
    });
}

MainWindow::~MainWindow() = default;

FootnotePopup *MainWindow::footnotePopup()
{
    if (!m_footnotePopup) {
        m_footnotePopup = new FootnotePopup(m_headHtml, m_appDir, *m_services.opener, this);
        m_footnotePopup->setObjectName(QStringLiteral("footnotePopup"));
    }
    return m_footnotePopup;
}

void MainWindow::connectCommands()
{
    const std::pair<QAction *, std::function<void()>> handlers[] = {
        { m_commands.newProduct, [this] { m_files->newProduct(m_appDir + kTemplateName); } },
        { m_commands.open, [this] { m_files->open(); } },
        { m_commands.save, [this] { m_files->save(); } },
        { m_commands.saveAs, [this] { m_files->saveAs(); } },
        { m_commands.close, [this] { close(); } },
        { m_commands.productInfo, [this] { showProductInfo(); } },
        { m_commands.update, [this] { checkForUpdate(); } },
        { m_commands.about, [this] { showAbout(); } },
        { m_commands.answerYes, [this] { m_session->answer(Schema::kYes); } },
        { m_commands.answerNo, [this] { m_session->answer(Schema::kNo); } },
        { m_commands.notApplicable, [this] { m_session->answer(Schema::kNotApplicable); } },
        { m_commands.next, [this] { m_session->next(); } },
        { m_commands.withdraw, [this] { m_session->withdraw(); } },
        { m_commands.firstOpen, [this] { m_session->firstOpen(); } },
        { m_commands.find, [this] { m_workspace->searchBar()->start(); } },
        { m_commands.summary, [this] { showSummaryPage(); } },
        { m_commands.printReport, [this] { m_reports->printReport(); } },
        { m_commands.exportReport, [this] { m_reports->exportReport(); } },
    };
    for (const auto &command : handlers) {
        connect(command.first, &QAction::triggered, this,
            [this, handler = command.second] { guarded(handler); });
    }
    // A checkable action checks itself when triggered; what it shows is the
    // session's answer, whatever the command did.
    for (QAction *answer :
        { m_commands.answerYes, m_commands.answerNo, m_commands.notApplicable }) {
        connect(answer, &QAction::triggered, this,
            [this] { applyCommandState(m_session->commandState()); });
    }
}

void MainWindow::connectSession()
{
    connect(m_session, &ProductSession::fileNameChanged, this, &MainWindow::updateTitle);
    connect(m_session, &ProductSession::modifiedChanged, this, [this](bool modified) {
        m_titleModified = modified;
        updateTitle();
    });
    connect(m_session, &ProductSession::readOnlyChanged, this, [this](bool readOnly) {
        m_pageArea->infoEdit()->setReadOnly(readOnly);
        m_pageArea->noteEdit()->setReadOnly(readOnly);
        updateTitle();
        updateDocumentCommands();
    });
    connect(m_session, &ProductSession::productLoaded, this, &MainWindow::onProductLoaded);
    connect(m_session, &ProductSession::currentChanged, this, &MainWindow::onCurrentChanged);
    connect(m_session, &ProductSession::answerShown, this,
        [this](bool withRemark) { guarded([&] { showCurrentPage(withRemark); }); });
    connect(m_session, &ProductSession::commandStateChanged, this, &MainWindow::applyCommandState);
    connect(m_session, &ProductSession::completed, this,
        [this](int faults) { m_services.dialogs->showMessage(this, completionMessage(faults)); });
}

void MainWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Plik"));
    file->addActions(
        { m_commands.newProduct, m_commands.open, m_commands.save, m_commands.saveAs });
    file->addMenu(m_files->createRecentMenu(file));
    auto *artwork = new ArtworkCommands(m_session, m_services.dialogs, m_pageArea, this);
    m_workspace->addBesidePage(artwork->panel());
    connect(artwork, &ArtworkCommands::itemRequested, this, &MainWindow::showItem);
    m_fileMenu = file;
    m_fileMenuPrintSeparator = file->addSeparator();
    artwork->addFileActionsTo(file);
    file->addSeparator();
    file->addActions({ m_commands.printReport, m_commands.exportReport });
    file->addSeparator();
    file->addAction(m_commands.close);

    QMenu *question = menuBar()->addMenu(QStringLiteral("P&ytanie"));
    question->addActions({ m_commands.answerYes, m_commands.answerNo, m_commands.notApplicable,
        m_commands.next, m_commands.withdraw });
    question->addSeparator();
    question->addActions({ m_commands.summary, m_commands.firstOpen, m_commands.find });

    QMenu *extras = menuBar()->addMenu(QStringLiteral("&Dodatki"));
    m_documentsMenu
        = extras->addMenu(commandIcon(QStringLiteral("documents")), QStringLiteral("Dokumenty"));
    m_documentsMenu->setObjectName(QStringLiteral("documentsMenu"));
    extras->addActions({ m_commands.productInfo, m_commands.update, m_commands.about });
    (new ToolsMenu(m_session, this))->addActionsTo(extras);
    artwork->addPanelActionsTo(extras);
}

void MainWindow::createControls()
{
    m_workspace = new Workspace(m_session->outline(), m_commands, this);
    m_outlineView = m_workspace->outlineView();
    m_pageArea = m_workspace->pageArea();
    // The view's selection and the session's current item stay in step: a
    // selection the user makes becomes current, and the current item shows
    // selected (onCurrentChanged).
    connect(m_outlineView, &OutlineView::currentPositionChanged, this,
        [this](const OutlinePosition &position) {
            guarded([&] { m_session->setCurrent(position); });
        });
    // A click on the selected item brings its page back from the summary.
    connect(m_outlineView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_summaryShown && index == m_outlineView->currentIndex())
            showItem(m_outlineView->positionOf(index));
    });
    // Files dropped anywhere on the window are products to open, not text
    // for the information field or the note.
    m_pageArea->infoEdit()->setAcceptDrops(false);
    m_pageArea->noteEdit()->setAcceptDrops(false);
    connect(m_pageArea, &PageArea::infoEdited, m_session, &ProductSession::editInfoValue);
    connect(m_pageArea, &PageArea::noteEdited, m_session, &ProductSession::editNote);

    setCentralWidget(m_workspace);
}

void MainWindow::initialize()
{
    // A step that fails is reported and the rest still run, so the window
    // always works.
    const auto step = [this](auto &&work) { guarded(work); };
    step([this] {
        m_appDir = m_services.appDir.isEmpty() ? applicationFolder() : m_services.appDir;
    });
    const auto read = [this](const auto &result, auto &target) {
        if (result)
            target = result.value();
        else
            showError(result.error());
    };
    read(readUpdateInfoUrl(m_appDir + QStringLiteral("Params.conf")), m_updateInfoUrl);
    read(loadHeadHtml(m_appDir), m_headHtml);
    m_pages = std::make_unique<PageShow>(m_pageArea->pageView(), m_appDir, m_headHtml);
    step([this] { m_pageArea->showPanelsFor(XmlNode()); });
    step([this] { showStartPage(); });
    step([this] { updateDocumentCommands(); });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_pageArea->layoutChildren();
    m_pageArea->pageView()->takeFocus();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    bool canClose = false;
    guarded([&] { canClose = m_files->maybeSave(); });
    if (canClose) {
        m_recovery->discard();
        event->accept();
    } else
        event->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!ProductFiles::productFileIn(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = ProductFiles::productFileIn(*event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop is finished before the save question or an error box shows.
    QMetaObject::invokeMethod(
        this, [this, path] { openFile(path); }, Qt::QueuedConnection);
}

void MainWindow::openFile(const QString &path)
{
    guarded([&] { m_files->openFile(path); });
}

void MainWindow::offerRecovery()
{
    guarded([this] { m_recovery->offerCopies(); });
}

void MainWindow::showAbout()
{
    m_aboutWindow->show();
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

void MainWindow::showProductInfo()
{
    if (!m_productInfoDialog) {
        m_productInfoDialog = new ProductInfoDialog(m_headHtml, m_appDir, *m_services.opener, this);
        m_productInfoDialog->setObjectName(QStringLiteral("productInfoDialog"));
    }
    m_productInfoDialog->showProductInfo(m_session->rootElement());
}

void MainWindow::checkForUpdate()
{
    // A slow server shows a progress window from which the check can be
    // given up; a cancelled check leaves no message.
    RequestProgressWindow progress(QStringLiteral("Sprawdzanie aktualizacji…"), this);
    QString message;
    runUpdateCheck(m_updateInfoUrl, QString::fromLatin1(kProductVersionText), *m_services.fetcher,
        *m_services.opener, &message, &progress);
    if (!message.isEmpty())
        m_services.dialogs->showMessage(this, message);
}

void MainWindow::showItem(const OutlinePosition &position)
{
    if (m_session->current() == position)
        onCurrentChanged(position);
    else
        m_session->setCurrent(position);
}

// ---------------------------------------------------------------- what the session reports

void MainWindow::onProductLoaded()
{
    // A search belongs to the product it was made in.
    if (!m_workspace->searchBar()->isHidden())
        m_workspace->searchBar()->finish();
    m_outlineView->setFocus();
}

void MainWindow::onCurrentChanged(const OutlinePosition &position)
{
    if (m_outlineView->currentPosition() != position)
        m_outlineView->select(position);
    guarded([this] { showCurrentPage(false); });
    guarded([this] { m_pageArea->showPanelsFor(m_session->currentElement()); });
    m_outlineView->setFocus();
}

void MainWindow::applyCommandState(const AnswerCommandState &state)
{
    m_commands.answerYes->setEnabled(state.yes);
    m_commands.answerNo->setEnabled(state.no);
    m_commands.notApplicable->setEnabled(state.notApplicable);
    m_commands.next->setEnabled(state.next);
    m_commands.withdraw->setEnabled(state.withdraw);
    m_commands.answerYes->setChecked(state.yesChecked);
    m_commands.answerNo->setChecked(state.noChecked);
    m_commands.notApplicable->setChecked(state.notApplicableChecked);
}

void MainWindow::updateTitle()
{
    setWindowTitle(m_session->isOpen()
            ? productWindowTitle(m_session->fileName(), m_titleModified, m_session->isReadOnly())
            : QStringLiteral("Etikora"));
}

void MainWindow::updateDocumentCommands()
{
    const bool open = m_session->isOpen();
    for (QAction *action : { m_commands.save, m_commands.saveAs, m_commands.productInfo,
             m_commands.summary, m_commands.firstOpen, m_commands.find, m_commands.printReport,
             m_commands.exportReport })
        action->setEnabled(open);
    m_commands.save->setEnabled(open && !m_session->isReadOnly());
    applyCommandState(m_session->commandState());
}

// ---------------------------------------------------------------- pages

void MainWindow::showStartPage()
{
    m_workspace->setProductLayout(false);
    if (const FileResult<bool> shown = m_pages->showStart(); !shown)
        showError(shown.error());
}

void MainWindow::showSummaryPage()
{
    if (!m_session->isOpen())
        return;
    // The summary lists the information fields and notes itself: the panel
    // of the current item makes room for it until an item is shown again.
    m_session->commitEdits();
    m_pageArea->showPanelsFor(XmlNode());
    m_pages->showSummary(m_session->rootElement());
    m_summaryShown = true;
}

void MainWindow::showCurrentPage(bool scrollToEnd)
{
    const auto position = m_session->current();
    if (!position)
        return;
    m_summaryShown = false;
    m_pages->showItem(m_session->currentElement(), *position, scrollToEnd);
}

} // namespace etikora
