#include "common/WebEngineTestMain.h"
#include "htmlview/HtmlView.h"
#include "support/MainWindowHarness.h"
#include "support/PageClicks.h"
#include "support/WindowTestSupport.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

using namespace etikora;

namespace {

constexpr int kPageTimeout = 15000;

QLabel *progressLabel(const MainWindow &window)
{
    return childOf<QLabel>(window, "progressLabel");
}

void trigger(const MainWindow &window, const char *action)
{
    mainAction(window, action)->trigger();
}

// The reddish pixels of an outline row as the view paints it: the cross of
// a fault is red, the tick green and the open mark grey.
int redPixels(QTreeView *view, const QModelIndex &index)
{
    const QImage row = view->viewport()->grab(view->visualRect(index)).toImage();
    int red = 0;
    for (int y = 0; y < row.height(); ++y) {
        for (int x = 0; x < row.width(); ++x) {
            const QColor c = row.pixelColor(x, y);
            red += c.red() > 170 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
        }
    }
    return red;
}

} // namespace

class MainWindowVerificationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksShowFaultsInTheOutline();
    void statusBarCountsTheAnswers();
    void summaryListsFaultsAndItsLinksSelectQuestions();
    void firstOpenQuestionIsSelected();
    void reportIsExportedAndPrinted();
};

void MainWindowVerificationTest::marksShowFaultsInTheOutline()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.newProduct();
    QTreeView *outline = outlineView(window);
    outline->expandAll();

    h.select(1, 0);
    trigger(window, "answerNoAction");
    h.select(1, 1);
    trigger(window, "answerYesAction");
    h.select(0, 0);
    trigger(window, "answerYesAction");
    QApplication::processEvents();

    // A NIE answer is a red cross, and so is its group once every question
    // of it is answered; TAK stays a tick, open items the grey mark.
    QVERIFY(redPixels(outline, itemAt(window, 1, 0)) > 10);
    QVERIFY(redPixels(outline, itemAt(window, 1)) > 10);
    QCOMPARE(redPixels(outline, itemAt(window, 1, 1)), 0);
    QCOMPARE(redPixels(outline, itemAt(window, 0, 0)), 0);
    QCOMPARE(redPixels(outline, itemAt(window, 0)), 0);
    QCOMPARE(markOf(itemAt(window, 0)), OutlineMark::Open);
    QCOMPARE(markOf(itemAt(window, 1)), OutlineMark::Fault);
}

void MainWindowVerificationTest::statusBarCountsTheAnswers()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    QVERIFY(progressLabel(window));
    // The start page shows no progress, and the commands of a product wait.
    QVERIFY(!progressLabel(window)->isVisibleTo(&window));
    for (const char *name :
        { "summaryAction", "firstOpenAction", "printReportAction", "exportReportAction" })
        QVERIFY2(!mainAction(window, name)->isEnabled(), name);

    h.newProduct();
    QVERIFY(progressLabel(window)->isVisibleTo(&window));
    QCOMPARE(progressLabel(window)->text(), QStringLiteral("Odpowiedzi: 0 z 5 · Niezgodności: 0"));
    for (const char *name :
        { "summaryAction", "firstOpenAction", "printReportAction", "exportReportAction" })
        QVERIFY2(mainAction(window, name)->isEnabled(), name);

    h.select(0, 0);
    trigger(window, "answerYesAction");
    QCOMPARE(progressLabel(window)->text(), QStringLiteral("Odpowiedzi: 1 z 5 · Niezgodności: 0"));
    h.select(1, 1);
    trigger(window, "answerNoAction");
    QCOMPARE(progressLabel(window)->text(), QStringLiteral("Odpowiedzi: 2 z 5 · Niezgodności: 1"));
    trigger(window, "withdrawAction");
    QCOMPARE(progressLabel(window)->text(), QStringLiteral("Odpowiedzi: 1 z 5 · Niezgodności: 0"));

    // A product opened with answers counts them at once.
    h.dialogs.answers << UserDialogs::Answer::No;
    h.openProduct(QStringLiteral("outline.etk"));
    QCOMPARE(h.dialogs.errors, QStringList());
    QVERIFY(progressLabel(window)->text().startsWith(QStringLiteral("Odpowiedzi: ")));
    const OutlineModel *model = outlineModel(window);
    QCOMPARE(progressLabel(window)->text(),
        QStringLiteral("Odpowiedzi: %1 z %2 · Niezgodności: %3")
            .arg(model->answeredCount())
            .arg(model->questionTotal())
            .arg(model->faultCount()));
    QVERIFY(model->faultCount() > 0);
}

void MainWindowVerificationTest::summaryListsFaultsAndItsLinksSelectQuestions()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.newProduct();
    h.select(1, 1);
    trigger(window, "answerNoAction");
    h.select(0);

    // The shortcut and the tool bar button show the summary.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(
        pageText(pageView(window)).contains(QStringLiteral("Wyróżnij alergeny w wykazie.")),
        kPageTimeout);
    const QString summary = pageText(pageView(window));
    // The summary lists the information fields: the group's panel gives it
    // room, and a click on the selected group brings both back.
    QVERIFY(!infoPanel(window)->isVisibleTo(&window));
    QVERIFY2(summary.contains(QStringLiteral("Czy wyróżniono alergeny?")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("Czy etykieta jest czytelna?")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("Odpowiedzi: 1 z 5 · Niezgodności: 1")),
        qPrintable(summary));
    QVERIFY(toolBar(window));
    bool hasButton = false;
    for (const QToolButton *button : toolBar(window)->findChildren<QToolButton *>())
        hasButton = hasButton || button->defaultAction() == mainAction(window, "summaryAction");
    QVERIFY(hasButton);

    QTreeView *outline = outlineView(window);
    QTest::mouseClick(
        outline->viewport(), Qt::LeftButton, {}, outline->visualRect(itemAt(window, 0)).center());
    QVERIFY(infoPanel(window)->isVisibleTo(&window));
    QTRY_VERIFY_WITH_TIMEOUT(
        !pageText(pageView(window)).contains(QStringLiteral("Wyróżnij alergeny w wykazie.")),
        kPageTimeout);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(
        pageText(pageView(window)).contains(QStringLiteral("Wyróżnij alergeny w wykazie.")),
        kPageTimeout);

    // A question of the list selects that question.
    QVERIFY(clickLinkTo(pageView(window), QStringLiteral("#Q:2.2")));
    QTRY_COMPARE_WITH_TIMEOUT(currentItem(window), itemAt(window, 1, 1), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(
        !pageText(pageView(window)).contains(QStringLiteral("Czy etykieta jest czytelna?")),
        kPageTimeout);

    // An item already selected shows its page again.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(
        pageText(pageView(window)).contains(QStringLiteral("Czy etykieta jest czytelna?")),
        kPageTimeout);
    QVERIFY(clickLinkTo(pageView(window), QStringLiteral("#Q:2.2")));
    QTRY_VERIFY_WITH_TIMEOUT(
        !pageText(pageView(window)).contains(QStringLiteral("Czy etykieta jest czytelna?")),
        kPageTimeout);
    QCOMPARE(currentItem(window), itemAt(window, 1, 1));
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowVerificationTest::firstOpenQuestionIsSelected()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.newProduct();
    h.select(0, 0);
    trigger(window, "answerYesAction");
    h.select(0, 1);
    trigger(window, "answerYesAction");
    h.select(2, 0);

    QTest::keyClick(&window, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(currentItem(window), itemAt(window, 1, 0));

    // With every question answered nothing moves.
    for (const auto &[g, q] : { std::pair { 1, 0 }, std::pair { 1, 1 }, std::pair { 2, 0 } }) {
        h.select(g, q);
        trigger(window, "answerYesAction");
    }
    h.select(1);
    QTest::keyClick(&window, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(currentItem(window), itemAt(window, 1));
}

void MainWindowVerificationTest::reportIsExportedAndPrinted()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    h.newProduct();
    h.select(1, 1);
    trigger(window, "answerNoAction");
    // The finding's note, kept as the selection moves on.
    noteEdit(window)->insertPlainText(QStringLiteral("zmierzono 0,8 mm"));
    // Typed but not yet committed: the report takes it all the same.
    h.select(0);
    infoEdit(window)->moveCursor(QTextCursor::End);
    infoEdit(window)->insertPlainText(QStringLiteral(" – łódzki"));

    h.dialogs.filesToSave << h.appDir + QStringLiteral("raport");
    trigger(window, "exportReportAction");
    QCOMPARE(h.dialogs.errors, QStringList());
    QCOMPARE(h.dialogs.saveRequests.size(), 1);
    QCOMPARE(h.dialogs.saveRequests.first().defaultSuffix, QStringLiteral("pdf"));
    const QString exported = h.appDir + QStringLiteral("raport.pdf");
    QVERIFY(QFile::exists(exported));
    const QString text = pdfText(exported);
    for (const QString &expected : { QStringLiteral("Raport weryfikacji etykiety"),
             QStringLiteral("Produkt1"), QStringLiteral("Wyróżnij alergeny w wykazie."),
             QStringLiteral("łódzki"), QStringLiteral("brak odpowiedzi"),
             QStringLiteral("WERYFIKACJA NIEPEŁNA"), QStringLiteral("zmierzono 0,8 mm") })
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));

    // A cancelled print dialog prints nothing; a chosen printer gets it.
    trigger(window, "printReportAction");
    QCOMPARE(h.dialogs.printDialogs, 1);
    const QString printed = h.appDir + QStringLiteral("druk.pdf");
    h.dialogs.printToFile = printed;
    trigger(window, "printReportAction");
    QCOMPARE(h.dialogs.errors, QStringList());
    QCOMPARE(h.dialogs.printDialogs, 2);
    // The printer gets the same laid-out pages, as text.
    const QString printedText = pdfText(printed);
    for (const QString &expected : { QStringLiteral("Raport weryfikacji etykiety – Produkt1"),
             QStringLiteral("Wyróżnij alergeny w wykazie."), QStringLiteral("łódzki"),
             QStringLiteral("Strona 1 z ") })
        QVERIFY2(printedText.contains(expected),
            qPrintable(expected + QStringLiteral(" in:\n") + printedText));
}

ETIKORA_WEBENGINE_TEST_MAIN(MainWindowVerificationTest)
#include "tst_mainwindow_verification.moc"
