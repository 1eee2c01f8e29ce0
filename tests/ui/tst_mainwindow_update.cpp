#include "common/WebEngineTestMain.h"
#include "services/HttpFetcher.h"
#include "services/support/TestHttpServer.h"
#include "support/FakeServices.h"
#include "support/MainWindowAccess.h"
#include "support/MainWindowHarness.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace etikora;

// The update check as the user runs it from the main window, against a
// loopback server: a quick answer shows only its result, a slow one a
// progress window until it arrives, and "Anuluj" ends the check silently.
class MainWindowUpdateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quickAnswerShowsNoProgressWindow_data();
    void quickAnswerShowsNoProgressWindow();
    void slowAnswerShowsProgressUntilItArrives_data();
    void slowAnswerShowsProgressUntilItArrives();
    void cancelEndsTheCheckWithoutAMessage_data();
    void cancelEndsTheCheckWithoutAMessage();
};

namespace {

const QString kUpdatePath = QStringLiteral("/aktualizacja.txt");
const QString kNoUpdates = QStringLiteral("Nie znaleziono nowych aktualizacji.");
const QString kDownload = QStringLiteral("http://example.com/etikora-setup.exe");

QByteArray okAnswer(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// An application folder with the shipped data files and a Params.conf that
// points the update check at the test server.
QString makeAppFolder(const QTemporaryDir &dir, const QUrl &updateInfoUrl)
{
    const QString data = QStringLiteral(ETIKORA_APP_DATA_DIR "/");
    for (const char *file : { "Head.html", "StartPage.html", "NewProduct.xml" }) {
        const QString name = QLatin1String(file);
        if (!QFile::copy(data + name, dir.filePath(name)))
            qFatal("cannot copy %s", file);
    }
    QFile params(dir.filePath(QStringLiteral("Params.conf")));
    if (!params.open(QIODevice::WriteOnly))
        qFatal("cannot write Params.conf");
    params.write("aktualinfo=" + updateInfoUrl.toEncoded() + "\r\n");
    return dir.path() + QLatin1Char('/');
}

// What a progress window looked like when it appeared.
struct ProgressSeen
{
    QString title;
    QString text;
    QString button;
    Qt::WindowModality modality = Qt::NonModal;
    bool ownedByMainWindow = false;
    bool activeModal = false;
};

// Watches the application for progress windows that appear and runs an
// action on each once it is on screen, from the event loop as a user would.
class ProgressWatcher : public QObject
{
public:
    ProgressWatcher(const QWidget *mainWindow, std::function<void(QProgressDialog *)> action)
        : m_mainWindow(mainWindow)
        , m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~ProgressWatcher() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(ProgressWatcher)

    QList<ProgressSeen> seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QProgressDialog *>(watched);
        if (dialog && event->type() == QEvent::Show) {
            QMetaObject::invokeMethod(
                this, [this, dialog = QPointer(dialog)] { record(dialog); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void record(QProgressDialog *dialog)
    {
        if (!dialog || !dialog->isVisible())
            return;
        const QPushButton *button = dialog->findChild<QPushButton *>();
        seen.append({ dialog->windowTitle(), dialog->labelText(),
            button ? button->text() : QString(), dialog->windowModality(),
            dialog->parentWidget() == m_mainWindow, QApplication::activeModalWidget() == dialog });
        m_action(dialog);
    }

    const QWidget *m_mainWindow;
    std::function<void(QProgressDialog *)> m_action;
};

// The main window with recording dialogs and desktop, and the real fetcher
// talking to a loopback server that answers at kUpdatePath.
struct Harness : MainWindowHarness
{
    TestHttpServer server;
    QTemporaryDir dir;
    std::unique_ptr<NetworkHttpFetcher> fetcher;

    explicit Harness(int timeoutMs = NetworkHttpFetcher::DefaultTimeoutMs)
        : fetcher(std::make_unique<NetworkHttpFetcher>(timeoutMs))
    {
        if (!server.listen() || !dir.isValid())
            qFatal("cannot set up the update server");
        createWindow(makeAppFolder(dir, server.url(kUpdatePath)), fetcher.get());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window was not shown");
    }

    // The window goes before its fetcher, server and folder.
    ~Harness() { window.reset(); }

    // Runs the command as the menu does; it returns when the check is over.
    void checkForUpdate() { mainAction(*window, "updateAction")->trigger(); }

    bool progressWindowLeft() const
    {
        for (const QProgressDialog *dialog : window->findChildren<QProgressDialog *>()) {
            if (dialog->isVisible())
                return true;
        }
        return false;
    }
};

// The answers whose results the progress window must leave as they were.
void addAnswerRows()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QStringList>("messageParts"); // one message expected, holding these
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("no newer version")
        << okAnswer("ver=10007\r\nurl=http://example.com/etikora-setup.exe\r\n")
        << QStringList { kNoUpdates } << QStringList();
    QTest::newRow("newer version") << okAnswer("ver=10008\r\nurl=" + kDownload.toLatin1() + "\r\n")
                                   << QStringList() << QStringList { kDownload };
    QTest::newRow("error page") << QByteArray(
        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                                << QStringList { QStringLiteral("404 Not Found") } << QStringList();
}

void checkAnswerResult(const Harness &h, const QStringList &messageParts, const QStringList &opened)
{
    QVERIFY2(h.dialogs.errors.isEmpty(), qPrintable(h.dialogs.errors.join(QLatin1Char('\n'))));
    QCOMPARE(h.opener.opened, opened);
    if (messageParts.isEmpty()) {
        QVERIFY2(h.dialogs.messages.isEmpty(), qPrintable(h.dialogs.messages.join(u'\n')));
        return;
    }
    QCOMPARE(h.dialogs.messages.size(), 1);
    for (const QString &part : messageParts)
        QVERIFY2(h.dialogs.messages.first().contains(part), qPrintable(h.dialogs.messages.first()));
    if (!messageParts.contains(kNoUpdates))
        QVERIFY(!h.dialogs.messages.first().contains(kNoUpdates));
}

} // namespace

void MainWindowUpdateTest::quickAnswerShowsNoProgressWindow_data()
{
    addAnswerRows();
}

void MainWindowUpdateTest::quickAnswerShowsNoProgressWindow()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, messageParts);
    QFETCH(QStringList, opened);

    Harness h;
    h.server.setRawResponse(kUpdatePath, raw);
    ProgressWatcher watcher(h.window.get(), [](QProgressDialog *) {});

    h.checkForUpdate();
    // A progress window that had been queued to show would show by now.
    QCoreApplication::processEvents();

    QCOMPARE(h.server.requests().size(), 1);
    QCOMPARE(watcher.seen.size(), 0);
    QVERIFY(!h.progressWindowLeft());
    checkAnswerResult(h, messageParts, opened);
}

void MainWindowUpdateTest::slowAnswerShowsProgressUntilItArrives_data()
{
    addAnswerRows();
    QTest::newRow("body over the size limit")
        << okAnswer(QByteArray(NetworkHttpFetcher::MaxBodySize + 1, '#'))
        << QStringList { QStringLiteral("64 KiB") } << QStringList();
}

void MainWindowUpdateTest::slowAnswerShowsProgressUntilItArrives()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, messageParts);
    QFETCH(QStringList, opened);

    // The server keeps its answer until the progress window is on screen.
    Harness h;
    h.server.setRawResponse(kUpdatePath, raw);
    h.server.setHeld(kUpdatePath);
    ProgressWatcher watcher(h.window.get(), [&h](QProgressDialog *) { h.server.release(); });

    h.checkForUpdate();

    QCOMPARE(h.server.requests().size(), 1);
    QCOMPARE(watcher.seen.size(), 1);
    const ProgressSeen &seen = watcher.seen.first();
    QCOMPARE(seen.text, QStringLiteral("Sprawdzanie aktualizacji…"));
    QCOMPARE(seen.button, QStringLiteral("Anuluj"));
    QCOMPARE(seen.title, QStringLiteral("Etikora"));
    QCOMPARE(seen.modality, Qt::WindowModal);
    QVERIFY(seen.ownedByMainWindow);
    QVERIFY(seen.activeModal);
    QVERIFY(!h.progressWindowLeft());
    checkAnswerResult(h, messageParts, opened);
}

void MainWindowUpdateTest::cancelEndsTheCheckWithoutAMessage_data()
{
    using Cancel = std::function<void(QProgressDialog *)>;
    QTest::addColumn<Cancel>("cancel");

    QTest::newRow("Anuluj") << Cancel([](QProgressDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
    });
    QTest::newRow("Esc") << Cancel(
        [](QProgressDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QTest::newRow("closing the progress window")
        << Cancel([](QProgressDialog *dialog) { dialog->close(); });
}

void MainWindowUpdateTest::cancelEndsTheCheckWithoutAMessage()
{
    using Cancel = std::function<void(QProgressDialog *)>;
    QFETCH(Cancel, cancel);

    // The held answer announces a newer version. The fetcher has its usual
    // limit: a cancel that did not end the request would end in the
    // time-out's message instead.
    Harness h;
    h.server.setResponse(kUpdatePath, 200, "OK", "ver=10008\r\nurl=" + kDownload.toLatin1());
    h.server.setHeld(kUpdatePath);
    ProgressWatcher watcher(h.window.get(), cancel);

    h.checkForUpdate();

    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY2(h.dialogs.messages.isEmpty(), qPrintable(h.dialogs.messages.join(u'\n')));
    QVERIFY2(h.dialogs.errors.isEmpty(), qPrintable(h.dialogs.errors.join(u'\n')));
    QVERIFY(h.opener.opened.isEmpty());
    QVERIFY(!h.progressWindowLeft());

    // The answer that comes after all is not taken, and the next check runs
    // as before.
    h.server.release();
    h.server.setHeld(kUpdatePath, false);
    h.server.setResponse(kUpdatePath, 200, "OK", "ver=10007\r\n");
    h.checkForUpdate();
    QCOMPARE(h.server.requests().size(), 2);
    QCOMPARE(h.dialogs.messages, QStringList { kNoUpdates });
    QVERIFY(h.opener.opened.isEmpty());
}

ETIKORA_WEBENGINE_TEST_MAIN(MainWindowUpdateTest)
#include "tst_mainwindow_update.moc"
