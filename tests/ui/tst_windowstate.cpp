#include "common/WebEngineTestMain.h"
#include "support/FakeServices.h"
#include "support/MainWindowAccess.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace etikora;

// The main window's place, size and split kept in the user's settings.
class WindowStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowComesBackAsItWasClosed();
    void artworkPanelComesBackShownAndAsWide();
    void windowOpensOnTheScreen_data();
    void windowOpensOnTheScreen();

private:
    std::unique_ptr<MainWindow> makeWindow(QSettings *settings)
    {
        // The application folder is the tests' own, beside the program.
        return std::make_unique<MainWindow>(
            MainWindowServices { QString(), &m_dialogs, &m_opener, nullptr, settings });
    }

    FakeDialogs m_dialogs;
    RecordingOpener m_opener;
};

void WindowStateTest::windowComesBackAsItWasClosed()
{
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("Etikora.conf")), QSettings::IniFormat);
    const QRect placed(40, 30, 700, 480);
    int outlineWidth = 0;
    {
        const auto window = makeWindow(&settings);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->setGeometry(placed);
        QTRY_COMPARE(window->geometry(), placed);
        mainAction(*window, "newAction")->trigger();
        splitter(*window)->setSizes({ 310, 380 });
        outlineWidth = splitter(*window)->sizes().value(0);
        QVERIFY(outlineWidth > 300);
        QVERIFY(window->close());
    }

    const auto window = makeWindow(&settings);
    QCOMPARE(window->geometry(), placed);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->geometry(), placed);
    mainAction(*window, "newAction")->trigger();
    QTRY_COMPARE(splitter(*window)->sizes().value(0), outlineWidth);
}

void WindowStateTest::artworkPanelComesBackShownAndAsWide()
{
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("Etikora.conf")), QSettings::IniFormat);
    int panelWidth = 0;
    {
        const auto window = makeWindow(&settings);
        window->setGeometry(40, 30, 1100, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        mainAction(*window, "newAction")->trigger();
        mainAction(*window, "artworkPanelAction")->trigger();
        QWidget *panel = window->findChild<QWidget *>(QStringLiteral("artworkPanel"));
        QTRY_VERIFY(panel->isVisible());
        splitter(*window)->setSizes({ 200, 500, 380 });
        panelWidth = panel->width();
        QVERIFY(panelWidth > 300);
        QVERIFY(window->close());
    }

    const auto window = makeWindow(&settings);
    QVERIFY(mainAction(*window, "artworkPanelAction")->isChecked());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    mainAction(*window, "newAction")->trigger();
    QWidget *panel = window->findChild<QWidget *>(QStringLiteral("artworkPanel"));
    QTRY_VERIFY(panel->isVisible());
    QTRY_COMPARE(panel->width(), panelWidth);

    // Hidden when closed, it stays hidden.
    mainAction(*window, "artworkPanelAction")->trigger();
    QVERIFY(panel->isHidden());
    QVERIFY(window->close());
    const auto again = makeWindow(&settings);
    QVERIFY(!mainAction(*again, "artworkPanelAction")->isChecked());
}

void WindowStateTest::windowOpensOnTheScreen_data()
{
    QTest::addColumn<QRect>("saved");

    QTest::newRow("first start: the default size") << QRect();
    // As after a second screen to the right has been removed.
    QTest::newRow("saved on a screen no longer there") << QRect(3000, 200, 600, 400);
    QTest::newRow("saved larger than the screen") << QRect(0, 0, 3000, 2000);
}

void WindowStateTest::windowOpensOnTheScreen()
{
    QFETCH(QRect, saved);

    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("Etikora.conf")), QSettings::IniFormat);
    if (saved.isValid()) {
        const auto window = makeWindow(nullptr);
        window->setGeometry(saved);
        settings.setValue(QStringLiteral("window/geometry"), window->saveGeometry());
    }
    const auto window = makeWindow(&settings);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_VERIFY2(screen.contains(window->frameGeometry()),
        qPrintable(QStringLiteral("%1,%2 %3×%4")
                       .arg(window->frameGeometry().x())
                       .arg(window->frameGeometry().y())
                       .arg(window->frameGeometry().width())
                       .arg(window->frameGeometry().height())));
}

ETIKORA_WEBENGINE_TEST_MAIN(WindowStateTest)

#include "tst_windowstate.moc"
