#include "base/AppError.h"
#include "common/WebEngineTestMain.h"
#include "document/ProductDocument.h"
#include "htmlview/HtmlView.h"
#include "questionnaire/Outline.h"
#include "support/FakeServices.h"
#include "support/MainWindowAccess.h"
#include "support/MainWindowHarness.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace etikora;

// The main window as the user meets it: start-up, layout, commands and menus,
// and the product file commands with their title, save question and failures.
class MainWindowFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsInTheStartLayoutWithoutAProduct();
    void documentCommandsAreDisabledUntilAProductIsOpen_data();
    void documentCommandsAreDisabledUntilAProductIsOpen();
    void commandsCarryTheirCaptionHintShortcutAndImage_data();
    void commandsCarryTheirCaptionHintShortcutAndImage();
    void menusListTheCommandsInOrder_data();
    void menusListTheCommandsInOrder();
    void failedStartupStepIsReportedOnceAndTheWindowStillWorks_data();
    void failedStartupStepIsReportedOnceAndTheWindowStillWorks();
    void updateAddressIsReadFromTheApplicationFolder();
    void emptyApplicationFolderMeansTheExecutablesFolder();

    void pageViewOverhangsThePanelAndLeavesRoomForTheAnswerBar_data();
    void pageViewOverhangsThePanelAndLeavesRoomForTheAnswerBar();
    void answerBarButtonsNeverCoverEachOther_data();
    void answerBarButtonsNeverCoverEachOther();
    void pageViewFollowsTheWindowWhenItIsResized();

    void newProductsAreNumberedAndOpenDoesNotResetTheCount();
    void fileNamedOnTheCommandLineOpens_data();
    void fileNamedOnTheCommandLineOpens();
    void recentFilesMenuListsNewestFirstAndOpens();
    void vanishedRecentFileIsTakenOffTheList();
    void fileDialogsStartInTheFolderLastUsed();
    void droppedProductFileOpens_data();
    void droppedProductFileOpens();
    void answerMarksTheTitle();
    void titleShowsTheFileNameAsWritten_data();
    void titleShowsTheFileNameAsWritten();
    void newAsksBeforeDroppingUnsavedChanges_data();
    void newAsksBeforeDroppingUnsavedChanges();
    void openWithUnsavedChangesFollowsTheAnswer_data();
    void openWithUnsavedChangesFollowsTheAnswer();
    void saveQuestionNamesOnlyTheFile_data();
    void saveQuestionNamesOnlyTheFile();
    void saveOfANewProductOffersItsNameInTheSaveAsDialog();
    void saveAsWritesTheFileAndReloadsIt();
    void saveOfAFiledProductWritesInPlaceAndKeepsTheSelection();
    void saveOfAFileDeletedMeanwhileAsksForANewName();
    void closeAsksOnlyWithUnsavedChanges_data();
    void closeAsksOnlyWithUnsavedChanges();

    void newWithABadTemplateKeepsTheOpenProduct_data();
    void newWithABadTemplateKeepsTheOpenProduct();
    void newWithABadTemplateAsFirstProductLeavesTheDocumentCommandsOff();
    void openOfABadFileKeepsTheOpenProduct_data();
    void openOfABadFileKeepsTheOpenProduct();
    void saveAsIntoAMissingFolderKeepsNameTitleAndOldFile();
    void saveUnderAFaultKeepsFileDocumentAndChanges_data();
    void saveUnderAFaultKeepsFileDocumentAndChanges();
    void saveKeepsOwnerPermissionsAndLinks_data();
    void saveKeepsOwnerPermissionsAndLinks();

    void typingInTheInformationFieldMarksTheProductButNotTheTitle();
    void saveCommitsTheInformationFieldWithItsLineBreaks();
    void saveInPlaceCommitsTheInformationField();
};

namespace {

const QStringList kCommandNames = {
    QStringLiteral("newAction"),
    QStringLiteral("openAction"),
    QStringLiteral("saveAction"),
    QStringLiteral("saveAsAction"),
    QStringLiteral("closeAction"),
    QStringLiteral("productInfoAction"),
    QStringLiteral("updateAction"),
    QStringLiteral("aboutAction"),
    QStringLiteral("answerYesAction"),
    QStringLiteral("answerNoAction"),
    QStringLiteral("nextAction"),
    QStringLiteral("withdrawAction"),
};

const QStringList kAlwaysEnabled = {
    QStringLiteral("newAction"),
    QStringLiteral("openAction"),
    QStringLiteral("closeAction"),
    QStringLiteral("updateAction"),
    QStringLiteral("aboutAction"),
};

const QString kTemplateName = QStringLiteral("NewProduct.xml");

QString appDataDir()
{
    return QDir::toNativeSeparators(QStringLiteral(ETIKORA_APP_DATA_DIR)) + QDir::separator();
}

// The number of groups of the shipped questionnaire.
int templateGroupCount()
{
    ProductDocument document;
    document.load(appDataDir() + kTemplateName);
    return OutlineIndex(document.documentElement()).groupCount();
}

QString withSeparator(const QString &folder)
{
    return QDir::toNativeSeparators(folder) + QDir::separator();
}

// An application folder of its own, holding copies of the data files except
// those left out; the template may be replaced by other bytes.
QString makeAppFolder(const QTemporaryDir &dir, const QStringList &leaveOut = {},
    const QByteArray &templateBytes = {})
{
    const QStringList files = { QStringLiteral("Params.conf"), QStringLiteral("Head.html"),
        QStringLiteral("StartPage.html"), kTemplateName };
    for (const QString &file : files) {
        if (leaveOut.contains(file))
            continue;
        const QString target = dir.filePath(file);
        if (file == kTemplateName && !templateBytes.isNull()) {
            QFile out(target);
            if (!out.open(QIODevice::WriteOnly) || out.write(templateBytes) != templateBytes.size())
                qFatal("cannot write %s", qPrintable(target));
        } else if (!QFile::copy(appDataDir() + file, target)) {
            qFatal("cannot copy %s", qPrintable(file));
        }
    }
    return withSeparator(dir.path());
}

// A product file made from the real questionnaire.
QString makeProductFile(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (!QFile::copy(appDataDir() + kTemplateName, path))
        qFatal("cannot copy the template to %s", qPrintable(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString expectedTitle(const QString &fileName, bool modified)
{
    return (modified ? QStringLiteral("* ") : QString()) + QStringLiteral("Etikora  -  [")
        + fileName + QStringLiteral("]");
}

// The element of an outline position in a product file as it lies on disk.
QString savedAttribute(const QString &path, int group, int question, const QString &name)
{
    ProductDocument document;
    document.load(path);
    const OutlineIndex outline(document.documentElement());
    const XmlNode element
        = question < 0 ? outline.groupElement(group) : outline.questionElement(group, question);
    return element.attributeText(name);
}

// The window over an application folder, the application's own unless
// named.
struct Harness : MainWindowHarness
{
    CannedFetcher fetcher;

    explicit Harness(const QString &appDir = appDataDir()) { createWindow(appDir, &fetcher); }
    // The window goes before its fetcher.
    ~Harness() { window.reset(); }

    QAction *command(const QString &name) const
    {
        return window->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
    }

    QStringList enabledCommands() const
    {
        QStringList names;
        for (const QString &name : kCommandNames) {
            if (command(name)->isEnabled())
                names.append(name);
        }
        return names;
    }

    // Answers the first question of the first group TAK.
    void answerFirstQuestion()
    {
        select(0, 0);
        mainAction(*window, "answerYesAction")->trigger();
    }

    QString currentPosition() const
    {
        const QModelIndex item = currentItem(*window);
        if (!item.isValid())
            return QStringLiteral("none");
        const OutlinePosition position = outlineModel(*window)->position(item);
        return QStringLiteral("%1/%2").arg(position.group).arg(position.question);
    }
};

// What a failed command must leave as it was.
struct Snapshot
{
    QString fileName;
    QString title;
    bool modified = false;
    XmlNode root;
    QString position;
    QStringList enabled;
    qint32 newProductCount = 0;

    static Snapshot of(const Harness &h)
    {
        return { h.window->session()->fileName(), h.window->windowTitle(),
            h.window->session()->isModified(), h.window->session()->rootElement(),
            h.currentPosition(), h.enabledCommands(), h.window->session()->newProductCount() };
    }
};

void compareSnapshots(const Snapshot &actual, const Snapshot &expected)
{
    QCOMPARE(actual.fileName, expected.fileName);
    QCOMPARE(actual.title, expected.title);
    QCOMPARE(actual.modified, expected.modified);
    QVERIFY(actual.root == expected.root);
    QCOMPARE(actual.position, expected.position);
    QCOMPARE(actual.enabled, expected.enabled);
    QCOMPARE(actual.newProductCount, expected.newProductCount);
}

// Types text as key presses, letters beyond ASCII included.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString stripAccelerator(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

// ---------------------------------------------------------------- start-up

void MainWindowFilesTest::startsInTheStartLayoutWithoutAProduct()
{
    Harness h;
    MainWindow &w = h.w();
    QCOMPARE(w.windowTitle(), QStringLiteral("Etikora"));
    QCOMPARE(w.appDir(), appDataDir());
    QVERIFY(w.session()->fileName().isEmpty());
    QVERIFY(!w.session()->isModified());
    QCOMPARE(w.session()->newProductCount(), 0);
    QVERIFY(!w.session()->rootElement());
    QVERIFY(!w.session()->isOpen());
    QVERIFY(!w.headHtml().lines.isEmpty());
    QVERIFY(h.dialogs.errors.isEmpty());

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!outlineView(w)->isVisible());
    QVERIFY(!splitter(w)->handle(1)->isVisible());
    QVERIFY(!answerBar(w)->isVisible());
    QVERIFY(!infoPanel(w)->isVisible());
    QVERIFY(pageView(w)->isVisible());
    QTRY_COMPARE(pageView(w)->geometry(),
        QRect(-2, -2, pageArea(w)->width() + 4, pageArea(w)->height() + 4));
}

void MainWindowFilesTest::documentCommandsAreDisabledUntilAProductIsOpen_data()
{
    QTest::addColumn<bool>("openProduct");
    QTest::addColumn<QStringList>("enabled");

    QTest::newRow("no product: only the always-enabled commands") << false << kAlwaysEnabled;
    // The first group is selected after New: no answer command applies, Dalej
    // moves on.
    QTest::newRow("new product: the document commands join them")
        << true
        << QStringList { QStringLiteral("newAction"), QStringLiteral("openAction"),
               QStringLiteral("saveAction"), QStringLiteral("saveAsAction"),
               QStringLiteral("closeAction"), QStringLiteral("productInfoAction"),
               QStringLiteral("updateAction"), QStringLiteral("aboutAction"),
               QStringLiteral("nextAction") };
}

void MainWindowFilesTest::documentCommandsAreDisabledUntilAProductIsOpen()
{
    QFETCH(bool, openProduct);
    QFETCH(QStringList, enabled);

    Harness h;
    if (openProduct)
        mainAction(h.w(), "newAction")->trigger();
    QCOMPARE(h.enabledCommands(), enabled);
}

void MainWindowFilesTest::commandsCarryTheirCaptionHintShortcutAndImage_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("hasImage");

    const auto row = [](const char *name, const char *caption, const char *hint,
                         const QKeySequence &shortcut, bool hasImage) {
        QTest::newRow(name) << QString::fromUtf8(caption) << QString::fromUtf8(hint) << shortcut
                            << hasImage;
    };
    row("newAction", "Nowy", "Nowy produkt", QKeySequence(Qt::CTRL | Qt::Key_N), true);
    row("openAction", "Otwórz", "Otwórz produkt", QKeySequence(Qt::CTRL | Qt::Key_O), true);
    row("saveAction", "Zapisz", "Zapisz produkt", QKeySequence(Qt::CTRL | Qt::Key_S), true);
    row("saveAsAction", "Zapisz jako...", "Zapisz produkt jako ...",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), true);
    row("closeAction", "Zamknij", "", QKeySequence(Qt::CTRL | Qt::Key_Q), false);
    row("productInfoAction", "Informacje", "Informacje o produkcie", QKeySequence(), true);
    row("updateAction", "Sprawdź aktualizację", "", QKeySequence(), false);
    row("aboutAction", "O Programie ...", "", QKeySequence(), false);
    row("answerYesAction", "TAK", "", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), true);
    row("answerNoAction", "NIE", "", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), true);
    row("nextAction", "Dalej", "", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), true);
    row("withdrawAction", "Wycofaj odpowiedź", "", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W),
        false);
}

void MainWindowFilesTest::commandsCarryTheirCaptionHintShortcutAndImage()
{
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, hasImage);

    Harness h;
    const QAction *action = h.command(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(action);
    QCOMPARE(stripAccelerator(action->text()), caption);
    // Without a hint of its own the tool tip is drawn from the caption.
    if (hint.isEmpty())
        QVERIFY2(
            caption.startsWith(stripAccelerator(action->toolTip())), qPrintable(action->toolTip()));
    else
        QCOMPARE(action->toolTip(), hint);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(!action->icon().isNull(), hasImage);
    // A window-wide shortcut reaches the command from any control.
    QVERIFY(h.w().actions().contains(const_cast<QAction *>(action)));
}

void MainWindowFilesTest::menusListTheCommandsInOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("Plik") << 0
                          << QStringList { QStringLiteral("Nowy"), QStringLiteral("Otwórz"),
                                 QStringLiteral("Zapisz"), QStringLiteral("Zapisz jako..."),
                                 QStringLiteral("Ostatnio otwierane"),
                                 QStringLiteral("Przegląd produktów..."),
                                 QStringLiteral("Przenieś na bieżący kwestionariusz"),
                                 QStringLiteral("-"), QStringLiteral("Dołącz projekt etykiety..."),
                                 QStringLiteral("Zapisz projekt etykiety jako..."),
                                 QStringLiteral("Usuń projekt etykiety"), QStringLiteral("-"),
                                 QStringLiteral("Drukuj raport..."),
                                 QStringLiteral("Eksportuj raport do PDF..."), QStringLiteral("-"),
                                 QStringLiteral("Zamknij") };
    QTest::newRow("Pytanie") << 1
                             << QStringList { QStringLiteral("TAK"), QStringLiteral("NIE"),
                                    QStringLiteral("Nie dotyczy"), QStringLiteral("Dalej"),
                                    QStringLiteral("Wycofaj odpowiedź"), QStringLiteral("-"),
                                    QStringLiteral("Podsumowanie"),
                                    QStringLiteral("Przejdź do pierwszego bez odpowiedzi"),
                                    QStringLiteral("Znajdź...") };
    QTest::newRow("Dodatki") << 2
                             << QStringList { QStringLiteral("Dokumenty"),
                                    QStringLiteral("Informacje"),
                                    QStringLiteral("Sprawdź aktualizację"),
                                    QStringLiteral("O Programie ..."), QStringLiteral("-"),
                                    QStringLiteral("Kalkulator wartości odżywczej..."),
                                    QStringLiteral("Alergeny w wykazie składników..."),
                                    QStringLiteral("-"), QStringLiteral("Projekt etykiety"),
                                    QStringLiteral("Zaznacz na etykiecie") };
}

void MainWindowFilesTest::menusListTheCommandsInOrder()
{
    QFETCH(int, index);
    QFETCH(QStringList, items);

    Harness h;
    const QList<QAction *> menus = h.w().menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    QAction *menuAction = menus.at(index);
    QCOMPARE(stripAccelerator(menuAction->text()), QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(menuAction->menu());

    QStringList actual;
    for (const QAction *item : menuAction->menu()->actions())
        actual.append(item->isSeparator() ? QStringLiteral("-") : stripAccelerator(item->text()));
    QCOMPARE(actual, items);

    // The Dokumenty entry is the documents submenu, filled from the Docs folder.
    if (index == 2) {
        QMenu *documents = menuAction->menu()->actions().first()->menu();
        QCOMPARE(documents, documentsMenu(h.w()));
        QVERIFY(!documents->actions().isEmpty());
    }
}

void MainWindowFilesTest::failedStartupStepIsReportedOnceAndTheWindowStillWorks_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("Params.conf missing") << QStringLiteral("Params.conf");
    QTest::newRow("Head.html missing") << QStringLiteral("Head.html");
}

void MainWindowFilesTest::failedStartupStepIsReportedOnceAndTheWindowStillWorks()
{
    QFETCH(QString, missing);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Harness h(makeAppFolder(dir, { missing }));
    MainWindow &w = h.w();

    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors.first().contains(dir.filePath(missing)),
        qPrintable(h.dialogs.errors.first()));
    QVERIFY(h.dialogs.errors.first().endsWith(QLatin1Char('.')));
    QCOMPARE(w.windowTitle(), QStringLiteral("Etikora"));
    QCOMPARE(h.enabledCommands(), kAlwaysEnabled);
    QVERIFY(outlineView(w)->isHidden());

    mainAction(w, "newAction")->trigger();
    QCOMPARE(h.dialogs.errors.size(), 1);
    QCOMPARE(w.session()->fileName(), QStringLiteral("Produkt1"));
    QCOMPARE(groupCount(w), templateGroupCount());
    QCOMPARE(w.windowTitle(), expectedTitle(QStringLiteral("Produkt1"), false));
}

void MainWindowFilesTest::updateAddressIsReadFromTheApplicationFolder()
{
    {
        Harness h;
        QCOMPARE(h.w().updateInfoUrl(),
            QStringLiteral("http://www.example.com/etikora/aktualizacja.txt"));
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString appDir = makeAppFolder(dir, { QStringLiteral("Params.conf") });
    QFile params(dir.filePath(QStringLiteral("Params.conf")));
    QVERIFY(params.open(QIODevice::WriteOnly));
    params.write("inny=1\r\nAKTUALINFO=http://a.example/x=y\r\naktualinfo=drugi\r\n");
    params.close();

    Harness h(appDir);
    QCOMPARE(h.w().updateInfoUrl(), QStringLiteral("http://a.example/x=y"));
    QVERIFY(h.dialogs.errors.isEmpty());
}

void MainWindowFilesTest::emptyApplicationFolderMeansTheExecutablesFolder()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    Harness h { QString() };
    QDir::setCurrent(previous);

    const QString expected = withSeparator(QCoreApplication::applicationDirPath());
    QCOMPARE(h.w().appDir(), expected);
    QVERIFY(h.w().appDir().endsWith(QDir::separator()));
    // The build puts a copy of the application folder next to the tests.
    QVERIFY2(h.dialogs.errors.isEmpty(), qPrintable(h.dialogs.errors.join(QLatin1Char('\n'))));
    QCOMPARE(
        h.w().updateInfoUrl(), QStringLiteral("http://www.example.com/etikora/aktualizacja.txt"));
}

// ---------------------------------------------------------------- layout

void MainWindowFilesTest::pageViewOverhangsThePanelAndLeavesRoomForTheAnswerBar_data()
{
    QTest::addColumn<bool>("productLayout");
    QTest::addColumn<int>("question");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QRect>("view");
    QTest::addColumn<int>("infoHeight"); // -1: the information panel is hidden

    QTest::newRow("start layout: no answer bar")
        << false << -1 << QSize(673, 615) << QRect(-2, -2, 677, 619) << -1;
    // The view ends where a shown information panel begins.
    QTest::newRow("group with an information field")
        << true << -1 << QSize(673, 615) << QRect(-2, -2, 677, 580 - 307) << 307;
    QTest::newRow("even height halves exactly")
        << true << -1 << QSize(500, 400) << QRect(-2, -2, 504, 365 - 200) << 200;
    // A question has the note's panel instead: a few lines, at most a third
    // of the area; the view ends where it begins.
    QTest::newRow("question: the note's panel")
        << true << 0 << QSize(673, 615) << QRect(-2, -2, 677, 580) << -1;
    QTest::newRow("question in a low area: a third for the note")
        << true << 0 << QSize(673, 240) << QRect(-2, -2, 677, 205) << -1;
}

void MainWindowFilesTest::pageViewOverhangsThePanelAndLeavesRoomForTheAnswerBar()
{
    QFETCH(bool, productLayout);
    QFETCH(int, question);
    QFETCH(QSize, panel);
    QFETCH(QRect, view);
    QFETCH(int, infoHeight);

    Harness h;
    MainWindow &w = h.w();
    if (productLayout) {
        mainAction(w, "newAction")->trigger();
        h.select(0, question);
    }
    // A hidden widget gets its resize event only when shown; the window is
    // not shown here, so the event is delivered as Qt would deliver it.
    const QSize before = pageArea(w)->size();
    pageArea(w)->resize(panel);
    QResizeEvent resized(panel, before);
    QCoreApplication::sendEvent(pageArea(w), &resized);

    QCOMPARE(infoPanel(w)->isVisibleTo(&w), infoHeight >= 0);
    if (infoHeight >= 0)
        QCOMPARE(infoPanel(w)->height(), infoHeight);
    const bool questionShown = productLayout && question >= 0;
    QCOMPARE(notePanel(w)->isVisibleTo(&w), questionShown);
    if (questionShown) {
        // On the answer bar, the view ending where it begins.
        const QRect note = notePanel(w)->geometry();
        QCOMPARE(note.bottom() + 1 + answerBar(w)->height(), panel.height());
        QVERIFY(note.height() > 0);
        QVERIFY(note.height() <= panel.height() / 3);
        QCOMPARE(pageView(w)->geometry(), QRect(-2, -2, view.width(), note.top() + 4));
    } else {
        QCOMPARE(pageView(w)->geometry(), view);
    }
}

void MainWindowFilesTest::answerBarButtonsNeverCoverEachOther_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("fullWidth");

    QTest::newRow("room for all") << 900 << true;
    QTest::newRow("narrow page area") << 420 << false;
}

void MainWindowFilesTest::answerBarButtonsNeverCoverEachOther()
{
    QFETCH(int, width);
    QFETCH(bool, fullWidth);

    Harness h;
    MainWindow &w = h.w();
    mainAction(w, "newAction")->trigger();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget *bar = answerBar(w);
    bar->resize(width, bar->height());
    bar->layout()->activate();

    QRect previous;
    for (const char *name :
        { "yesButton", "noButton", "notApplicableButton", "nextButton", "withdrawButton" }) {
        const QWidget *button = childOf<QWidget>(w, name);
        const QRect place = button->geometry();
        QVERIFY2(!place.intersects(previous), name);
        QVERIFY2(place.right() < width, name);
        if (fullWidth && qstrcmp(name, "withdrawButton") != 0)
            QCOMPARE(place.width(), 121);
        previous = place;
    }
}

void MainWindowFilesTest::pageViewFollowsTheWindowWhenItIsResized()
{
    Harness h;
    MainWindow &w = h.w();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    mainAction(w, "newAction")->trigger();

    w.resize(w.width() + 57, w.height() + 31);
    QTRY_COMPARE(pageView(w)->geometry(),
        QRect(-2, -2, pageArea(w)->width() + 4,
            pageArea(w)->height() + 4 - 39 - pageArea(w)->height() / 2));
    QCOMPARE(infoPanel(w)->height(), pageArea(w)->height() / 2);
    QVERIFY(outlineView(w)->isVisible());
    QVERIFY(splitter(w)->handle(1)->isVisible());
    QVERIFY(answerBar(w)->isVisible());
}

// ---------------------------------------------------------------- product files

void MainWindowFilesTest::fileNamedOnTheCommandLineOpens_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("existing product") << true;
    QTest::newRow("missing file") << false;
}

void MainWindowFilesTest::fileNamedOnTheCommandLineOpens()
{
    QFETCH(bool, exists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Dżem truskawkowy.etk"));
    if (exists)
        QVERIFY(QFile::copy(appDataDir() + kTemplateName, path));
    Harness h;
    MainWindow &w = h.w();

    w.openFile(path);

    if (exists) {
        QCOMPARE(h.dialogs.errors, QStringList());
        QCOMPARE(w.windowTitle(), expectedTitle(path, false));
        QVERIFY(!outlineView(w)->isHidden());
        QCOMPARE(groupCount(w), templateGroupCount());
    } else {
        // The load error is shown and the start layout stays.
        QCOMPARE(h.dialogs.errors.size(), 1);
        QVERIFY2(h.dialogs.errors.constFirst().contains(path),
            qPrintable(h.dialogs.errors.constFirst()));
        QCOMPARE(w.windowTitle(), QStringLiteral("Etikora"));
        QVERIFY(outlineView(w)->isHidden());
        QCOMPARE(h.enabledCommands(), kAlwaysEnabled);
    }
}

void MainWindowFilesTest::newProductsAreNumberedAndOpenDoesNotResetTheCount()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ser = makeProductFile(dir, QStringLiteral("ser.etk"));

    Harness h;
    MainWindow &w = h.w();
    mainAction(w, "newAction")->trigger();
    QCOMPARE(w.session()->fileName(), QStringLiteral("Produkt1"));
    QCOMPARE(w.session()->newProductCount(), 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Etikora  -  [Produkt1]"));
    QCOMPARE(groupCount(w), templateGroupCount());
    QCOMPARE(h.currentPosition(), QStringLiteral("0/-1"));

    h.open(ser);
    QCOMPARE(w.session()->fileName(), ser);
    QCOMPARE(w.windowTitle(), expectedTitle(ser, false));
    QCOMPARE(w.session()->newProductCount(), 1);

    mainAction(w, "newAction")->trigger();
    QCOMPARE(w.session()->fileName(), QStringLiteral("Produkt2"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Etikora  -  [Produkt2]"));
    QVERIFY(h.dialogs.questions.isEmpty());
    QVERIFY(h.dialogs.errors.isEmpty());

    // A new window starts counting again.
    Harness restarted;
    mainAction(restarted.w(), "newAction")->trigger();
    QCOMPARE(restarted.w().session()->fileName(), QStringLiteral("Produkt1"));
}

void MainWindowFilesTest::answerMarksTheTitle()
{
    Harness h;
    MainWindow &w = h.w();
    mainAction(w, "newAction")->trigger();
    h.answerFirstQuestion();
    QVERIFY(w.session()->isModified());
    QCOMPARE(w.windowTitle(), QStringLiteral("* Etikora  -  [Produkt1]"));

    // A withdrawal in a saved product marks it as well.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ser.etk"));
    h.dialogs.filesToSave = { path };
    mainAction(w, "saveAction")->trigger();
    QCOMPARE(w.windowTitle(), expectedTitle(path, false));
    h.select(0, 0);
    QVERIFY(mainAction(w, "withdrawAction")->isEnabled());
    mainAction(w, "withdrawAction")->trigger();
    QVERIFY(w.session()->isModified());
    QCOMPARE(w.windowTitle(), expectedTitle(path, true));
}

void MainWindowFilesTest::titleShowsTheFileNameAsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answered");

    // Qt takes "[*]" in a title for the place of its modified mark.
    QTest::newRow("placeholder as the name") << QStringLiteral("[*].etk") << false;
    QTest::newRow("placeholder, product changed") << QStringLiteral("[*].etk") << true;
    QTest::newRow("placeholder written twice") << QStringLiteral("a[*][*]b.etk") << false;
    QTest::newRow("placeholder three times") << QStringLiteral("[*][*][*]") << true;
}

void MainWindowFilesTest::titleShowsTheFileNameAsWritten()
{
    QFETCH(QString, name);
    QFETCH(bool, answered);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeProductFile(dir, name);

    Harness h;
    MainWindow &w = h.w();
    w.winId();
    h.open(path);
    QCOMPARE(h.dialogs.errors, QStringList());
    QCOMPARE(w.session()->fileName(), path);
    if (answered)
        h.answerFirstQuestion();

    // What the window system shows, after Qt has dealt with the placeholder.
    QVERIFY(w.windowHandle());
    QCOMPARE(w.windowHandle()->title(), expectedTitle(path, answered));
}

void MainWindowFilesTest::newAsksBeforeDroppingUnsavedChanges_data()
{
    QTest::addColumn<UserDialogs::Answer>("answer");
    QTest::addColumn<bool>("created"); // whether Produkt2 replaced the product

    using A = UserDialogs::Answer;
    QTest::newRow("Cancel keeps the changed product") << A::Cancel << false;
    QTest::newRow("No drops the changes") << A::No << true;
    QTest::newRow("Yes with Save As cancelled keeps them") << A::Yes << false;
}

void MainWindowFilesTest::newAsksBeforeDroppingUnsavedChanges()
{
    QFETCH(UserDialogs::Answer, answer);
    QFETCH(bool, created);

    Harness h;
    MainWindow &w = h.w();
    mainAction(w, "newAction")->trigger();
    h.answerFirstQuestion();

    h.dialogs.answers = { answer };
    mainAction(w, "newAction")->trigger();

    QCOMPARE(h.dialogs.questions.size(), 1);
    QCOMPARE(
        h.dialogs.questions.first().text, QStringLiteral("Czy zapisać zmiany w pliku 'Produkt1'?"));
    QCOMPARE(w.session()->isModified(), !created);
    QCOMPARE(w.windowTitle(),
        created ? QStringLiteral("Etikora  -  [Produkt2]")
                : QStringLiteral("* Etikora  -  [Produkt1]"));
    QCOMPARE(OutlineIndex(w.session()->rootElement())
                 .questionElement(0, 0)
                 .attributeText(QStringLiteral("Answer"))
                 .isEmpty(),
        created);
    // An unchanged product is replaced without a question.
    if (created) {
        mainAction(w, "newAction")->trigger();
        QCOMPARE(h.dialogs.questions.size(), 1);
        QCOMPARE(w.session()->fileName(), QStringLiteral("Produkt3"));
    }
}

void MainWindowFilesTest::openWithUnsavedChangesFollowsTheAnswer_data()
{
    QTest::addColumn<UserDialogs::Answer>("answer");
    QTest::addColumn<QString>("saveAs"); // file name chosen in Save As, empty: cancelled
    QTest::addColumn<bool>("chooseFile"); // whether the Open dialog picks ser.etk
    QTest::addColumn<int>("saveDialogs");
    QTest::addColumn<int>("openDialogs");
    QTest::addColumn<QString>("fileName"); // relative to the folder, or the bare name
    QTest::addColumn<bool>("modified");

    using A = UserDialogs::Answer;
    QTest::newRow("Cancel changes nothing")
        << A::Cancel << QString() << true << 0 << 0 << QStringLiteral("Produkt1") << true;
    QTest::newRow("No, dialog cancelled: still marked")
        << A::No << QString() << false << 0 << 1 << QStringLiteral("Produkt1") << true;
    QTest::newRow("No, file chosen: changes dropped")
        << A::No << QString() << true << 0 << 1 << QStringLiteral("ser.etk") << false;
    // Answering Yes asks for the changes to be kept: without a file written,
    // Open goes no further.
    QTest::newRow("Yes, Save As cancelled: Open stops, changes kept")
        << A::Yes << QString() << true << 1 << 0 << QStringLiteral("Produkt1") << true;
    QTest::newRow("Yes, saved, Open cancelled: the saved file stays open")
        << A::Yes << QStringLiteral("zapisany.etk") << false << 1 << 1
        << QStringLiteral("zapisany.etk") << false;
}

void MainWindowFilesTest::openWithUnsavedChangesFollowsTheAnswer()
{
    QFETCH(UserDialogs::Answer, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, chooseFile);
    QFETCH(int, saveDialogs);
    QFETCH(int, openDialogs);
    QFETCH(QString, fileName);
    QFETCH(bool, modified);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ser = makeProductFile(dir, QStringLiteral("ser.etk"));

    Harness h;
    MainWindow &w = h.w();
    mainAction(w, "newAction")->trigger();
    h.answerFirstQuestion();
    const QString positionBefore = h.currentPosition();

    h.dialogs.answers = { answer };
    if (!saveAs.isEmpty())
        h.dialogs.filesToSave = { dir.filePath(saveAs) };
    if (chooseFile)
        h.dialogs.filesToOpen = { ser };
    mainAction(w, "openAction")->trigger();

    QCOMPARE(h.dialogs.questions.size(), 1);
    QCOMPARE(h.dialogs.questions.first().caption, QStringLiteral("Zmiany"));
    QCOMPARE(
        h.dialogs.questions.first().text, QStringLiteral("Czy zapisać zmiany w pliku 'Produkt1'?"));
    QCOMPARE(h.dialogs.saveRequests.size(), saveDialogs);
    QCOMPARE(h.dialogs.openRequests.size(), openDialogs);
    QVERIFY(h.dialogs.errors.isEmpty());

    const QString expectedName
        = fileName.startsWith(QLatin1String("Produkt")) ? fileName : dir.filePath(fileName);
    QCOMPARE(w.session()->fileName(), expectedName);
    QCOMPARE(w.session()->isModified(), modified);
    QCOMPARE(w.windowTitle(), expectedTitle(expectedName, modified));
    if (modified)
        QCOMPARE(h.currentPosition(), positionBefore);
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("zapisany.etk"))), !saveAs.isEmpty());
    if (!saveAs.isEmpty()) {
        QCOMPARE(savedAttribute(dir.filePath(saveAs), 0, 0, QStringLiteral("Answer")),
            QStringLiteral("YES"));
    }
    if (openDialogs > 0) {
        const FileDialogRequest &request = h.dialogs.openRequests.first();
        QCOMPARE(request.defaultSuffix, QStringLiteral("etk"));
        QCOMPARE(request.filters,
            (QStringList { QStringLiteral("Pliki produktów (*.etk)"),
                QStringLiteral("Wszystkie pliki (*)") }));
    }
}

void MainWindowFilesTest::saveQuestionNamesOnlyTheFile_data()
{
    QTest::addColumn<bool>("filed");
    QTest::addColumn<QString>("text");
    QTest::newRow("new product") << false
                                 << QStringLiteral("Czy zapisać zmiany w pliku 'Produkt1'?");
    QTest::newRow("product file") << true
                                  << QStringLiteral("Czy zapisać zmiany w pliku 'ser.etk'?");
}

void MainWindowFilesTest::saveQuestionNamesOnlyTheFile()
{
    QFETCH(bool, filed);
    QFETCH(QString, text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Harness h;
    MainWindow &w = h.w();
    if (filed)
        h.open(makeProductFile(dir, QStringLiteral("ser.etk")));
    else
        mainAction(w, "newAction")->trigger();
    h.answerFirstQuestion();

    QVERIFY(!w.close());
    QCOMPARE(h.dialogs.questions.size(), 1);
    QCOMPARE(h.dialogs.questions.first().caption, QStringLiteral("Zmiany"));
    QCOMPARE(h.dialogs.questions.first().text, text);
}

void MainWindowFilesTest::saveOfANewProductOffersItsNameInTheSaveAsDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Harness h;
    MainWindow &w = h.w();
    mainAction(w, "newAction")->trigger();
    mainAction(w, "newAction")->trigger();
    h.answerFirstQuestion();

    mainAction(w, "saveAction")->trigger();
    QCOMPARE(h.dialogs.saveRequests.size(), 1);
    const FileDialogRequest &request = h.dialogs.saveRequests.first();
    QCOMPARE(request.fileName, QStringLiteral("Produkt2"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("etk"));
    QCOMPARE(request.filters,
        (QStringList {
            QStringLiteral("Pliki produktów (*.etk)"), QStringLiteral("Wszystkie pliki (*)") }));
    // Cancelled: nothing happens.
    QCOMPARE(w.session()->fileName(), QStringLiteral("Produkt2"));
    QVERIFY(w.session()->isModified());
    QCOMPARE(w.windowTitle(), QStringLiteral("* Etikora  -  [Produkt2]"));
    QVERIFY(h.dialogs.errors.isEmpty());
}

void MainWindowFilesTest::saveAsWritesTheFileAndReloadsIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ser.etk"));

    Harness h;
    MainWindow &w = h.w();
    mainAction(w, "newAction")->trigger();
    h.answerFirstQuestion();
    h.select(2, 1);
    const XmlNode rootBefore = w.session()->rootElement();

    h.dialogs.filesToSave = { path };
    mainAction(w, "saveAsAction")->trigger();

    QVERIFY(h.dialogs.errors.isEmpty());
    QCOMPARE(h.dialogs.saveRequests.size(), 1);
    QCOMPARE(h.dialogs.saveRequests.first().fileName, QStringLiteral("Produkt1"));
    QCOMPARE(w.session()->fileName(), path);
    QCOMPARE(w.windowTitle(), expectedTitle(path, false));
    QVERIFY(!w.session()->isModified());
    QCOMPARE(w.session()->newProductCount(), 1);
    QCOMPARE(savedAttribute(path, 0, 0, QStringLiteral("Answer")), QStringLiteral("YES"));
    // Read back from the file: a new document, the first group selected.
    QVERIFY(!(w.session()->rootElement() == rootBefore));
    QCOMPARE(OutlineIndex(w.session()->rootElement())
                 .questionElement(0, 0)
                 .attributeText(QStringLiteral("Answer")),
        QStringLiteral("YES"));
    QCOMPARE(h.currentPosition(), QStringLiteral("0/-1"));
    QVERIFY(mainAction(w, "saveAction")->isEnabled());

    // The next Save As offers the file's full path.
    mainAction(w, "saveAsAction")->trigger();
    QCOMPARE(h.dialogs.saveRequests.size(), 2);
    QCOMPARE(h.dialogs.saveRequests.last().fileName, path);
}

void MainWindowFilesTest::saveOfAFiledProductWritesInPlaceAndKeepsTheSelection()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeProductFile(dir, QStringLiteral("ser.etk"));

    Harness h;
    MainWindow &w = h.w();
    h.open(path);
    h.answerFirstQuestion();
    h.select(1, 1);
    QCOMPARE(w.windowTitle(), expectedTitle(path, true));
    QVERIFY(savedAttribute(path, 0, 0, QStringLiteral("Answer")).isEmpty());
    const XmlNode rootBefore = w.session()->rootElement();

    mainAction(w, "saveAction")->trigger();

    QVERIFY(h.dialogs.errors.isEmpty());
    QVERIFY(h.dialogs.saveRequests.isEmpty());
    QCOMPARE(savedAttribute(path, 0, 0, QStringLiteral("Answer")), QStringLiteral("YES"));
    QCOMPARE(w.session()->fileName(), path);
    QVERIFY(!w.session()->isModified());
    QCOMPARE(w.windowTitle(), expectedTitle(path, false));
    QVERIFY(w.session()->rootElement() == rootBefore);
    QCOMPARE(h.currentPosition(), QStringLiteral("1/1"));
    QVERIFY(mainAction(w, "answerYesAction")->isEnabled());
    QVERIFY(mainAction(w, "answerNoAction")->isEnabled());
    QVERIFY(!mainAction(w, "withdrawAction")->isEnabled());

    // Closing now asks nothing.
    QVERIFY(w.close());
    QVERIFY(h.dialogs.questions.isEmpty());
}

void MainWindowFilesTest::saveOfAFileDeletedMeanwhileAsksForANewName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeProductFile(dir, QStringLiteral("ser.etk"));
    const QString other = dir.filePath(QStringLiteral("nowy.etk"));

    Harness h;
    MainWindow &w = h.w();
    h.open(path);
    h.answerFirstQuestion();
    QVERIFY(QFile::remove(path));

    h.dialogs.filesToSave = { other };
    mainAction(w, "saveAction")->trigger();

    QCOMPARE(h.dialogs.saveRequests.size(), 1);
    QCOMPARE(h.dialogs.saveRequests.first().fileName, path);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(w.session()->fileName(), other);
    QCOMPARE(w.windowTitle(), expectedTitle(other, false));
    QCOMPARE(savedAttribute(other, 0, 0, QStringLiteral("Answer")), QStringLiteral("YES"));
}

void MainWindowFilesTest::closeAsksOnlyWithUnsavedChanges_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<UserDialogs::Answer>("answer");
    QTest::addColumn<bool>("chooseSaveFile");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");

    using A = UserDialogs::Answer;
    QTest::newRow("S0 closes at once")
        << QStringLiteral("S0") << A::Cancel << false << 0 << true << false;
    QTest::newRow("S1 closes at once")
        << QStringLiteral("S1") << A::Cancel << false << 0 << true << false;
    QTest::newRow("S3 closes at once")
        << QStringLiteral("S3") << A::Cancel << false << 0 << true << false;
    QTest::newRow("S2 Cancel stays open")
        << QStringLiteral("S2") << A::Cancel << false << 1 << false << false;
    QTest::newRow("S2 No closes unsaved")
        << QStringLiteral("S2") << A::No << false << 1 << true << false;
    QTest::newRow("S2 Yes saves as, then closes")
        << QStringLiteral("S2") << A::Yes << true << 1 << true << true;
    QTest::newRow("S2 Yes, Save As cancelled, stays open")
        << QStringLiteral("S2") << A::Yes << false << 1 << false << false;
    QTest::newRow("S4 Cancel stays open")
        << QStringLiteral("S4") << A::Cancel << false << 1 << false << false;
    QTest::newRow("S4 No closes unsaved")
        << QStringLiteral("S4") << A::No << false << 1 << true << false;
    QTest::newRow("S4 Yes saves in place, then closes")
        << QStringLiteral("S4") << A::Yes << false << 1 << true << true;
}

void MainWindowFilesTest::closeAsksOnlyWithUnsavedChanges()
{
    QFETCH(QString, state);
    QFETCH(UserDialogs::Answer, answer);
    QFETCH(bool, chooseSaveFile);
    QFETCH(int, questions);
    QFETCH(bool, closes);
    QFETCH(bool, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString filed = makeProductFile(dir, QStringLiteral("ser.etk"));
    const QString savedAs = dir.filePath(QStringLiteral("nowy.etk"));

    Harness h;
    MainWindow &w = h.w();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (state == QLatin1String("S1") || state == QLatin1String("S2"))
        mainAction(w, "newAction")->trigger();
    if (state == QLatin1String("S3") || state == QLatin1String("S4"))
        h.open(filed);
    if (state == QLatin1String("S2") || state == QLatin1String("S4"))
        h.answerFirstQuestion();

    h.dialogs.answers = { answer };
    if (chooseSaveFile)
        h.dialogs.filesToSave = { savedAs };
    const bool closed = w.close();

    QCOMPARE(closed, closes);
    QCOMPARE(w.isVisible(), !closes);
    QCOMPARE(h.dialogs.questions.size(), questions);
    QVERIFY(h.dialogs.errors.isEmpty());
    const QString written = state == QLatin1String("S4") ? filed : savedAs;
    const QString answerOnDisk = QFile::exists(written)
        ? savedAttribute(written, 0, 0, QStringLiteral("Answer"))
        : QString();
    QCOMPARE(answerOnDisk == QLatin1String("YES"), saved);
    if (!closes)
        QCOMPARE(w.windowTitle().left(2), QStringLiteral("* "));
}

// ---------------------------------------------------------------- failures

void MainWindowFilesTest::newWithABadTemplateKeepsTheOpenProduct_data()
{
    QTest::addColumn<QByteArray>("templateBytes");
    QTest::addColumn<QStringList>("fragments");

    QTest::newRow("not well-formed")
        << QByteArray("<?xml version=\"1.0\"?>\n<Produkt>\n  <Group></Produkt>\n")
        << QStringList { QStringLiteral("mismatch"), QStringLiteral("Line: 3") };
    QTest::newRow("no group at all")
        << QByteArray("<?xml version=\"1.0\"?>\n<Produkt><Inne/></Produkt>\n")
        << QStringList { QStringLiteral("Group") };
}

void MainWindowFilesTest::newWithABadTemplateKeepsTheOpenProduct()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QStringList, fragments);

    QTemporaryDir appFolder;
    QTemporaryDir files;
    QVERIFY(appFolder.isValid() && files.isValid());
    const QString appDir = makeAppFolder(appFolder, {}, templateBytes);
    const QString ser = makeProductFile(files, QStringLiteral("ser.etk"));

    Harness h(appDir);
    MainWindow &w = h.w();
    h.open(ser);
    h.answerFirstQuestion();
    const Snapshot before = Snapshot::of(h);

    // The changed product is given up at the save question, both times.
    h.dialogs.answers = { UserDialogs::Answer::No, UserDialogs::Answer::No };
    mainAction(w, "newAction")->trigger();

    QCOMPARE(h.dialogs.errors.size(), 1);
    const QString &error = h.dialogs.errors.first();
    for (const QString &fragment : fragments)
        QVERIFY2(error.contains(fragment), qPrintable(error));
    compareSnapshots(Snapshot::of(h), before);
    if (QTest::currentTestFailed())
        return;

    // Once the template is sound the next product still takes the first number.
    QVERIFY(QFile::remove(appFolder.filePath(kTemplateName)));
    QVERIFY(QFile::copy(appDataDir() + kTemplateName, appFolder.filePath(kTemplateName)));
    mainAction(w, "newAction")->trigger();
    QCOMPARE(h.dialogs.errors.size(), 1);
    QCOMPARE(w.session()->fileName(), QStringLiteral("Produkt1"));
}

void MainWindowFilesTest::newWithABadTemplateAsFirstProductLeavesTheDocumentCommandsOff()
{
    QTemporaryDir appFolder;
    QVERIFY(appFolder.isValid());
    Harness h(makeAppFolder(appFolder, {}, QByteArray("<Produkt><Group>")));
    MainWindow &w = h.w();

    mainAction(w, "newAction")->trigger();

    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors.first().contains(QStringLiteral("Line: ")),
        qPrintable(h.dialogs.errors.first()));
    QVERIFY(!w.session()->isOpen());
    QVERIFY(!outlineView(w)->isHidden());
    QVERIFY(!answerBar(w)->isHidden());
    QCOMPARE(groupCount(w), 0);
    QCOMPARE(h.enabledCommands(), kAlwaysEnabled);
    QVERIFY(w.session()->fileName().isEmpty());
    QCOMPARE(w.session()->newProductCount(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Etikora"));
}

void MainWindowFilesTest::openOfABadFileKeepsTheOpenProduct_data()
{
    QTest::addColumn<QByteArray>("content"); // null: the file does not exist
    QTest::addColumn<QString>("fragment");

    QTest::newRow("missing file") << QByteArray() << QStringLiteral("zly.etk");
    QTest::newRow("garbage") << QByteArray("to nie jest XML\x01\x02") << QStringLiteral("Line: ");
    QTest::newRow("empty file") << QByteArray("") << QStringLiteral("Line: ");
    QTest::newRow("no group") << QByteArray("<Produkt><Text>x</Text></Produkt>")
                              << QStringLiteral("Group");
}

void MainWindowFilesTest::openOfABadFileKeepsTheOpenProduct()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fragment);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bad = dir.filePath(QStringLiteral("zly.etk"));
    if (!content.isNull()) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    Harness h;
    MainWindow &w = h.w();
    mainAction(w, "newAction")->trigger();
    h.answerFirstQuestion();
    const Snapshot before = Snapshot::of(h);

    h.dialogs.answers = { UserDialogs::Answer::No };
    h.open(bad);

    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors.first().contains(fragment), qPrintable(h.dialogs.errors.first()));
    compareSnapshots(Snapshot::of(h), before);
}

void MainWindowFilesTest::saveAsIntoAMissingFolderKeepsNameTitleAndOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ser.etk"));

    Harness h;
    MainWindow &w = h.w();
    mainAction(w, "newAction")->trigger();
    h.dialogs.filesToSave = { path };
    mainAction(w, "saveAsAction")->trigger();
    QCOMPARE(w.session()->fileName(), path);
    const QByteArray onDisk = fileBytes(path);
    QVERIFY(!onDisk.isEmpty());

    h.answerFirstQuestion();
    const Snapshot before = Snapshot::of(h);
    h.dialogs.filesToSave = { QStringLiteral("/nonexistent/dir/x.etk") };
    mainAction(w, "saveAsAction")->trigger();

    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors.first().contains(QStringLiteral("/nonexistent/dir/x.etk")),
        qPrintable(h.dialogs.errors.first()));
    compareSnapshots(Snapshot::of(h), before);
    QCOMPARE(fileBytes(path), onDisk);
    QVERIFY(!QFile::exists(QStringLiteral("/nonexistent/dir/x.etk")));
}

// A small file system mounted over a folder for the life of the object, so
// that a test can fill it up. Mounting needs root; mounted() says whether it
// could be done.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    Q_DISABLE_COPY_MOVE(SmallFileSystem)

    bool mounted() const { return m_mounted; }

    // Writes a filler file until no byte more fits.
    bool fill() const
    {
        QFile filler(QFile::decodeName(m_folder) + QStringLiteral("/wypełnienie"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) { }
        return true;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

void MainWindowFilesTest::saveUnderAFaultKeepsFileDocumentAndChanges_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << "full disk"
                               << "No space left on device";
    // A product smaller than the write buffer fails only when the buffer is
    // written out.
    QTest::newRow("full disk, small product") << "full disk, small"
                                              << "No space left on device";
    // A file with a second link is written in place: the room is claimed
    // before its old content is touched.
    QTest::newRow("full disk, file with a second link") << "full disk, linked"
                                                        << "No space left on device";
    QTest::newRow("read-only target") << "read-only"
                                      << "plik jest tylko do odczytu";
    QTest::newRow("target folder vanished") << "vanished"
                                            << "No such file or directory";
    QTest::newRow("target is a folder") << "folder"
                                        << "pod tą nazwą jest folder";
}

void MainWindowFilesTest::saveUnderAFaultKeepsFileDocumentAndChanges()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("produkty"));
    QVERIFY(QDir().mkdir(folder));
    const bool fullDisk = fault.startsWith(QLatin1String("full disk"));
    std::unique_ptr<SmallFileSystem> smallFileSystem;
    if (fullDisk) {
        smallFileSystem = std::make_unique<SmallFileSystem>(folder);
        if (!smallFileSystem->mounted())
            QSKIP("Filling a disk needs a small file system, and mounting one needs root.");
    }
    const QString path = folder + QStringLiteral("/ser.etk");
    const QString source = fault == QLatin1String("full disk, small")
        ? QStringLiteral(ETIKORA_TEST_DATA_DIR "/answering/states.etk")
        : appDataDir() + kTemplateName;
    QVERIFY(QFile::copy(source, path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    if (fault == QLatin1String("full disk, linked")) {
        QVERIFY(::link(QFile::encodeName(path).constData(),
                    QFile::encodeName(folder + QStringLiteral("/kopia.etk")).constData())
            == 0);
    }
    QByteArray onDisk = fileBytes(path);

    Harness h;
    MainWindow &w = h.w();
    h.open(path);
    h.answerFirstQuestion();
    h.select(1, 0);
    mainAction(w, "answerNoAction")->trigger();
    QVERIFY(w.session()->isModified());
    const Snapshot before = Snapshot::of(h);
    const QByteArray inMemory = w.session()->document().serialize();

    if (fullDisk) {
        if (fault == QLatin1String("full disk, linked")) {
            // The file on disk is made small, so that the document needs
            // more room than the file holds.
            onDisk = fileBytes(QStringLiteral(ETIKORA_TEST_DATA_DIR "/answering/states.etk"));
            QFile shrunk(path);
            QVERIFY(shrunk.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(shrunk.write(onDisk), onDisk.size());
            shrunk.close();
            // The file changed on disk since it was opened: the user saves
            // all the same.
            h.dialogs.choices << 0;
        }
        QVERIFY(smallFileSystem->fill());
        mainAction(w, "saveAction")->trigger();
    } else if (fault == QLatin1String("read-only")) {
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        mainAction(w, "saveAction")->trigger();
    } else if (fault == QLatin1String("vanished")) {
        QVERIFY(QDir(folder).removeRecursively());
        // The file is gone, so saving asks for a name; the user keeps it.
        h.dialogs.filesToSave = { path };
        mainAction(w, "saveAction")->trigger();
        QCOMPARE(h.dialogs.saveRequests.size(), 1);
    } else {
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("folder"))));
        h.dialogs.filesToSave = { dir.filePath(QStringLiteral("folder")) };
        mainAction(w, "saveAsAction")->trigger();
    }

    QCOMPARE(h.dialogs.errors.size(), 1);
    const QString error = h.dialogs.errors.first();
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.startsWith(QStringLiteral("Nie można zapisać pliku")), qPrintable(error));
    compareSnapshots(Snapshot::of(h), before);
    QVERIFY(w.session()->isModified());
    QCOMPARE(w.session()->document().serialize(), inMemory);
    if (fault == QLatin1String("vanished"))
        QVERIFY(!QFileInfo::exists(path));
    else
        QCOMPARE(fileBytes(path), onDisk);
    // No temporary file is left behind.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left.filter(QStringLiteral("ser.etk.")).isEmpty(), qPrintable(left.join(u' ')));
    if (fault == QLatin1String("full disk, linked"))
        QCOMPARE(fileBytes(folder + QStringLiteral("/kopia.etk")), onDisk);
}

namespace {

// The effective user and group of the enclosed code; for root, those of an
// ordinary user, so that folder permissions bind. Nothing changes for a user
// who is not root.
class OrdinaryUser
{
public:
    OrdinaryUser()
    {
        if (::geteuid() != 0) {
            m_switched = false;
            m_available = true;
            return;
        }
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return;
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
        m_available = true;
    }
    ~OrdinaryUser() { leave(); }
    Q_DISABLE_COPY_MOVE(OrdinaryUser)

    bool available() const { return m_available; }
    uid_t uid() const { return m_switched ? m_uid : ::geteuid(); }
    gid_t gid() const { return m_switched ? m_gid : ::getegid(); }

    bool enter()
    {
        if (!m_switched)
            return true;
        m_entered = ::setegid(m_gid) == 0 && ::seteuid(m_uid) == 0;
        return m_entered;
    }
    void leave()
    {
        if (!m_entered)
            return;
        m_entered = false;
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("cannot take back the root privileges");
    }

private:
    bool m_available = false;
    bool m_switched = true;
    bool m_entered = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

struct FileIdentity
{
    ino_t inode = 0;
    nlink_t links = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;

    static std::optional<FileIdentity> of(const QString &path)
    {
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return std::nullopt;
        return FileIdentity { status.st_ino, status.st_nlink, status.st_uid, status.st_gid,
            static_cast<mode_t>(status.st_mode & 07777) };
    }
};

bool setOwner(const QString &path, uid_t owner, gid_t group)
{
    return ::chown(QFile::encodeName(path).constData(), owner, group) == 0;
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

void MainWindowFilesTest::saveKeepsOwnerPermissionsAndLinks_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("replaced");

    // Where nothing but the content would change, the file is replaced whole
    // by a new one.
    QTest::newRow("own file in a writable folder") << "own" << true;
    QTest::newRow("file with a second hard link") << "linked" << false;
    QTest::newRow("file of another user") << "other owner" << false;
    QTest::newRow("writable file in a read-only folder") << "read-only folder" << false;
}

void MainWindowFilesTest::saveKeepsOwnerPermissionsAndLinks()
{
    QFETCH(QString, setting);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("produkty"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = makeProductFile(dir, QStringLiteral("produkty/ser.etk"));
    const QString link = folder + QStringLiteral("/kopia.etk");
    QVERIFY(setMode(path, 0640));

    OrdinaryUser user;
    if (setting == QLatin1String("linked")) {
        QVERIFY(
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()) == 0);
    } else if (setting == QLatin1String("other owner")) {
        if (::geteuid() != 0)
            QSKIP("Giving a file to another user needs root.");
        QVERIFY(setOwner(path, 65534, 65534));
        QVERIFY(setMode(path, 0664));
    } else if (setting == QLatin1String("read-only folder")) {
        if (!user.available())
            QSKIP("There is no ordinary user to save as.");
        // The user reaches the folder and owns the file, but may not add a
        // file to the folder.
        QVERIFY(setMode(dir.path(), 0755));
        QVERIFY(setOwner(path, user.uid(), user.gid()));
        QVERIFY(setMode(folder, 0555));
    }
    const std::optional<FileIdentity> before = FileIdentity::of(path);
    QVERIFY(before);

    Harness h;
    MainWindow &w = h.w();
    h.open(path);
    h.answerFirstQuestion();
    QVERIFY(w.session()->isModified());
    const QByteArray document = w.session()->document().serialize();

    if (setting == QLatin1String("read-only folder")) {
        QVERIFY(user.enter());
        mainAction(w, "saveAction")->trigger();
        user.leave();
    } else {
        mainAction(w, "saveAction")->trigger();
    }
    QVERIFY(setMode(folder, 0755));

    QCOMPARE(h.dialogs.errors, QStringList());
    QVERIFY(!w.session()->isModified());
    QCOMPARE(w.windowTitle(), expectedTitle(path, false));
    QCOMPARE(fileBytes(path), document);
    QCOMPARE(savedAttribute(path, 0, 0, QStringLiteral("Answer")), QStringLiteral("YES"));

    const std::optional<FileIdentity> after = FileIdentity::of(path);
    QVERIFY(after);
    QCOMPARE(after->owner, before->owner);
    QCOMPARE(after->group, before->group);
    QCOMPARE(after->mode, before->mode);
    QCOMPARE(after->links, before->links);
    QCOMPARE(after->inode != before->inode, replaced);
    if (setting == QLatin1String("linked"))
        QCOMPARE(fileBytes(link), document);
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left.filter(QStringLiteral("ser.etk.")).isEmpty(), qPrintable(left.join(u' ')));
}

// ---------------------------------------------------------------- information field

void MainWindowFilesTest::typingInTheInformationFieldMarksTheProductButNotTheTitle()
{
    Harness h;
    MainWindow &w = h.w();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    mainAction(w, "newAction")->trigger();
    QVERIFY(infoPanel(w)->isVisible());
    QVERIFY(!w.session()->isModified());

    infoEdit(w)->setFocus();
    QTest::keyClicks(infoEdit(w), QStringLiteral("abc"));

    QVERIFY(w.session()->isModified());
    QCOMPARE(w.windowTitle(), QStringLiteral("Etikora  -  [Produkt1]"));
    // Closing asks all the same.
    QVERIFY(!w.close());
    QCOMPARE(h.dialogs.questions.size(), 1);
}

void MainWindowFilesTest::saveCommitsTheInformationFieldWithItsLineBreaks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ser.etk"));

    Harness h;
    MainWindow &w = h.w();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    mainAction(w, "newAction")->trigger();
    infoEdit(w)->setFocus();
    typeText(infoEdit(w), QStringLiteral("abc\nąę"));

    h.dialogs.filesToSave = { path };
    mainAction(w, "saveAction")->trigger();

    QVERIFY(h.dialogs.errors.isEmpty());
    QCOMPARE(w.session()->fileName(), path);
    QVERIFY(!w.session()->isModified());
    QCOMPARE(savedAttribute(path, 0, -1, QStringLiteral("InfoValue")), QStringLiteral("abc\r\nąę"));
    // Reloaded from the file: the first group's field shows the text again.
    QCOMPARE(h.currentPosition(), QStringLiteral("0/-1"));
    QCOMPARE(OutlineIndex(w.session()->rootElement())
                 .groupElement(0)
                 .attributeText(QStringLiteral("InfoValue")),
        QStringLiteral("abc\r\nąę"));
    QCOMPARE(infoEdit(w)->toPlainText(), QStringLiteral("abc\nąę"));
    QVERIFY(!w.session()->isModified());
}

void MainWindowFilesTest::saveInPlaceCommitsTheInformationField()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeProductFile(dir, QStringLiteral("ser.etk"));

    Harness h;
    MainWindow &w = h.w();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    h.open(path);
    h.select(1);
    QVERIFY(infoPanel(w)->isVisible());
    infoEdit(w)->setFocus();
    typeText(infoEdit(w), QStringLiteral("Ser żółty"));

    mainAction(w, "saveAction")->trigger();

    QVERIFY(h.dialogs.saveRequests.isEmpty());
    QCOMPARE(savedAttribute(path, 1, -1, QStringLiteral("InfoValue")), QStringLiteral("Ser żółty"));
    QVERIFY(!w.session()->isModified());
    QCOMPARE(w.windowTitle(), expectedTitle(path, false));
    QCOMPARE(h.currentPosition(), QStringLiteral("1/-1"));

    // Leaving the group afterwards commits nothing new and marks nothing.
    h.select(2);
    QVERIFY(!w.session()->isModified());
}

void MainWindowFilesTest::recentFilesMenuListsNewestFirstAndOpens()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("Sok & nektar.etk"));
    const QString second = dir.filePath(QStringLiteral("Dżem.etk"));
    QVERIFY(QFile::copy(appDataDir() + kTemplateName, first));
    QVERIFY(QFile::copy(appDataDir() + kTemplateName, second));
    Harness h;
    MainWindow &w = h.w();
    auto *menu = w.findChild<QMenu *>(QStringLiteral("recentFilesMenu"));
    QVERIFY(menu);
    QVERIFY(!menu->isEnabled());

    h.open(first);
    h.open(second);

    QStringList texts;
    QStringList tips;
    for (const QAction *entry : menu->actions()) {
        texts << entry->text();
        tips << entry->toolTip();
    }
    QCOMPARE(texts,
        (QStringList { QStringLiteral("&1 Dżem.etk"), QStringLiteral("&2 Sok && nektar.etk") }));
    QCOMPARE(tips, (QStringList { second, first }));

    menu->actions().at(1)->trigger();
    QCOMPARE(w.session()->fileName(), first);
    QCOMPARE(h.dialogs.errors, QStringList());
    menu->popup(QPoint());
    QCOMPARE(menu->actions().constFirst()->toolTip(), first);
    menu->hide();
}

void MainWindowFilesTest::vanishedRecentFileIsTakenOffTheList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("znikniety.etk"));
    QVERIFY(QFile::copy(appDataDir() + kTemplateName, path));
    Harness h;
    MainWindow &w = h.w();
    h.open(path);
    mainAction(w, "newAction")->trigger();
    QVERIFY(QFile::remove(path));
    auto *menu = w.findChild<QMenu *>(QStringLiteral("recentFilesMenu"));
    QVERIFY(menu);

    menu->actions().constFirst()->trigger();

    QCOMPARE(h.dialogs.messages.size(), 1);
    QVERIFY2(h.dialogs.messages.constFirst().contains(path),
        qPrintable(h.dialogs.messages.constFirst()));
    QVERIFY(h.dialogs.messages.constFirst().contains(QStringLiteral("już nie istnieje")));
    QCOMPARE(h.dialogs.errors, QStringList());
    QCOMPARE(w.session()->fileName(), QStringLiteral("Produkt1"));
    QVERIFY(menu->actions().isEmpty());
    QVERIFY(!menu->isEnabled());
}

void MainWindowFilesTest::fileDialogsStartInTheFolderLastUsed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("produkt.etk"));
    QVERIFY(QFile::copy(appDataDir() + kTemplateName, path));
    Harness h;
    MainWindow &w = h.w();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    mainAction(w, "openAction")->trigger(); // cancelled
    h.open(path);
    mainAction(w, "newAction")->trigger();
    mainAction(w, "saveAsAction")->trigger(); // cancelled

    QCOMPARE(h.dialogs.openRequests.size(), 2);
    QCOMPARE(
        h.dialogs.openRequests.at(0).folder, documents.isEmpty() ? QDir::homePath() : documents);
    QCOMPARE(h.dialogs.saveRequests.size(), 1);
    QCOMPARE(h.dialogs.saveRequests.at(0).folder, dir.path());
}

void MainWindowFilesTest::droppedProductFileOpens_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");

    using A = UserDialogs::Answer;
    QTest::newRow("product file") << QStringList { QStringLiteral("Dżem.etk") } << false
                                  << int(A::Cancel) << true;
    QTest::newRow("upper-case extension")
        << QStringList { QStringLiteral("SOK.ETK") } << false << int(A::Cancel) << true;
    QTest::newRow("another kind of file is ignored")
        << QStringList { QStringLiteral("notatki.txt") } << false << int(A::Cancel) << false;
    QTest::newRow("two files are ignored")
        << QStringList { QStringLiteral("a.etk"), QStringLiteral("b.etk") } << false
        << int(A::Cancel) << false;
    QTest::newRow("unsaved changes: the question comes first, No opens")
        << QStringList { QStringLiteral("Dżem.etk") } << true << int(A::No) << true;
    QTest::newRow("unsaved changes: Cancel keeps the product")
        << QStringList { QStringLiteral("Dżem.etk") } << true << int(A::Cancel) << false;
}

void MainWindowFilesTest::droppedProductFileOpens()
{
    QFETCH(QStringList, names);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, opens);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<QUrl> urls;
    for (const QString &name : names) {
        QVERIFY(QFile::copy(appDataDir() + kTemplateName, dir.filePath(name)));
        urls << QUrl::fromLocalFile(dir.filePath(name));
    }
    Harness h;
    MainWindow &w = h.w();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    mainAction(w, "newAction")->trigger();
    if (changed)
        h.answerFirstQuestion();
    h.dialogs.answers = { UserDialogs::Answer(answer) };

    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QCOMPARE(enter.isAccepted(),
        urls.size() == 1 && names.constFirst().toLower().endsWith(QLatin1String(".etk")));
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);

    const QString expected = opens ? dir.filePath(names.constFirst()) : QStringLiteral("Produkt1");
    QTRY_COMPARE(w.session()->fileName(), expected);
    QTest::qWait(50);
    QCOMPARE(w.session()->fileName(), expected);
    QCOMPARE(h.dialogs.questions.size(), changed ? 1 : 0);
    QCOMPARE(h.dialogs.errors, QStringList());
}

ETIKORA_WEBENGINE_TEST_MAIN(MainWindowFilesTest)

#include "tst_mainwindow_files.moc"
