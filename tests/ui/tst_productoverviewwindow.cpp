#include "common/FileBytes.h"
#include "common/WebEngineTestMain.h"
#include "pages/ProductOverviewModel.h"
#include "support/MainWindowHarness.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace etikora;

namespace {

// The answering fixture's template with its five questions answered so.
QByteArray productWith(const QList<const char *> &answers)
{
    QByteArray xml = contentOf(fixturePath(QStringLiteral("NewProduct.xml")));
    qsizetype at = 0;
    for (const char *answer : answers) {
        at = xml.indexOf("Answer=\"\"", at);
        xml.replace(at, 9, "Answer=\"" + QByteArray(answer) + '"');
        at += 9;
    }
    return xml;
}

QWidget *overviewWindow(const MainWindow &window)
{
    return window.findChild<QWidget *>(QStringLiteral("productOverviewWindow"));
}

template <typename T> T *overviewChild(const MainWindow &window, const char *name)
{
    return overviewWindow(window)->findChild<T *>(QLatin1String(name));
}

} // namespace

class ProductOverviewWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsFiltersOpensAndExports();
};

void ProductOverviewWindowTest::listsFiltersOpensAndExports()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir products;
    QDir dir(products.path());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("sok.etk")),
        productWith({ "YES", "YES", "NA", "YES", "YES" })));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("dzem.etk")),
        productWith({ "YES", "NO", "YES", "YES", "NO" })));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ser.etk")), productWith({ "YES" })));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("zepsuty.etk")), "<Produkt>"));

    h.dialogs.foldersToChoose << products.path();
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(overviewWindow(window));
    QVERIFY(overviewWindow(window)->isVisible());
    auto *table = overviewChild<QTableView>(window, "overviewTable");
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 4, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !overviewChild<QPushButton>(window, "overviewCancel")->isEnabled(), 20000);

    // The verdict filter narrows the table; sorting by a column orders it.
    auto *verdict = overviewChild<QComboBox>(window, "overviewVerdict");
    verdict->setCurrentIndex(verdict->findData(int(Verdict::Kind::NonCompliant)));
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(table->model()->index(0, ProductOverviewModel::VerdictColumn).data().toString(),
        QStringLiteral("STWIERDZONO NIEZGODNOŚCI: 2"));
    verdict->setCurrentIndex(0);
    table->sortByColumn(ProductOverviewModel::AnsweredColumn, Qt::DescendingOrder);
    QCOMPARE(table->model()->index(0, ProductOverviewModel::FileColumn).data().toString(),
        QStringLiteral("dzem.etk"));
    QCOMPARE(table->model()->index(3, ProductOverviewModel::FileColumn).data().toString(),
        QStringLiteral("zepsuty.etk"));

    // The table as CSV, in the order shown.
    const QString csvPath = dir.filePath(QStringLiteral("tabela.csv"));
    h.dialogs.filesToSave << csvPath;
    overviewChild<QPushButton>(window, "overviewCsv")->click();
    const QByteArray csv = contentOf(csvPath);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                           "Plik;Produkt;"));
    QVERIFY2(
        csv.contains("\r\ndzem.etk;Sok;;5 z 5;2;0;STWIERDZONO NIEZGODNOŚCI: 2;"), csv.constData());

    // Reports of the selected products go to the chosen folder; the broken
    // one is named in the summary.
    QTemporaryDir reports;
    table->selectAll();
    h.dialogs.foldersToChoose << reports.path();
    overviewChild<QPushButton>(window, "overviewReports")->click();
    QCOMPARE(h.dialogs.messages.size(), 1);
    QVERIFY2(h.dialogs.messages.first().startsWith(QStringLiteral("Zapisano raporty: 3 z 4")),
        qPrintable(h.dialogs.messages.first()));
    QVERIFY2(h.dialogs.messages.first().contains(QStringLiteral("• zepsuty.etk – ")),
        qPrintable(h.dialogs.messages.first()));
    for (const char *name : { "sok.pdf", "dzem.pdf", "ser.pdf" })
        QVERIFY2(QFileInfo(QDir(reports.path()).filePath(QLatin1String(name))).size() > 1000, name);

    // Enter opens the current product in the main window.
    table->setCurrentIndex(table->model()->index(1, 0));
    const QString chosen = table->currentIndex().data(ProductOverviewModel::PathRole).toString();
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(window.session()->fileName(), chosen, 20000);
}

ETIKORA_WEBENGINE_TEST_MAIN(ProductOverviewWindowTest)
#include "tst_productoverviewwindow.moc"
