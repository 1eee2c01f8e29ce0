#include "common/FileBytes.h"
#include "pages/ProductOverviewFilter.h"
#include "pages/ProductOverviewModel.h"
#include "pages/ProductOverviewScan.h"
#include "questionnaire/ProductOverviewReader.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace etikora;

namespace {

QByteArray question(const char *answer)
{
    return "<Question Id='Q' Answer='" + QByteArray(answer)
        + "'><Text>Czy?</Text><AnsNO>Popraw.</AnsNO></Question>";
}

// A product of one group holding a question per answer.
QByteArray product(const QList<const char *> &answers, const QByteArray &extra = QByteArray())
{
    QByteArray questions;
    for (const char *answer : answers)
        questions += question(answer);
    return "<?xml version='1.0' encoding='UTF-8'?>\n<Produkt Wydanie='3'>" + extra
        + "<Group InfoName='Dane etykiety' InfoValue='EAN 590'><Text>Grupa</Text>" + questions
        + "</Group><Group InfoName='Nazwa żywności na etykiecie' InfoValue='Ser żółty&#10;plastry'>"
          "<Text>Nazwa</Text></Group></Produkt>";
}

// The overview's folder: products of each verdict, one in a subfolder, and
// files that are no products.
void fillFolder(const QString &root)
{
    QDir dir(root);
    writeFile(dir.filePath(QStringLiteral("zgodny.etk")), product({ "YES", "NA" }));
    writeFile(dir.filePath(QStringLiteral("niezgodny.etk")), product({ "YES", "NO", "NO" }));
    writeFile(dir.filePath(QStringLiteral("niepelny.etk")),
        product({ "YES", "", "NO" }, "<Artwork Name='e.png'>AAAA</Artwork>"));
    writeFile(dir.filePath(QStringLiteral("uszkodzony.etk")), "<Produkt><Group>");
    writeFile(dir.filePath(QStringLiteral("inny.etk")), "<Notatki><Tekst>lista</Tekst></Notatki>");
    writeFile(dir.filePath(QStringLiteral("notatka.txt")), product({ "YES" }));
    ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("kolejka.etk"))).constData(), 0600);
    QFile::link(
        dir.filePath(QStringLiteral("petla.etk")), dir.filePath(QStringLiteral("petla.etk")));
    // A folder that links to its parent must not make the listing endless.
    QFile::link(root, dir.filePath(QStringLiteral("wstecz")));
    // A file far beyond a product's size, sparse so that it costs no disk.
    QFile huge(dir.filePath(QStringLiteral("ogromny.etk")));
    if (huge.open(QIODevice::WriteOnly))
        huge.resize(200LL * 1024 * 1024);
    dir.mkdir(QStringLiteral("sezon"));
    writeFile(dir.filePath(QStringLiteral("sezon/zimowy.etk")), product({ "NO" }));
}

QStringList column(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, column).data().toString());
    return texts;
}

} // namespace

class ProductOverviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowOfAFile_data();
    void rowOfAFile();
    void scanFillsTheModelWhichSortsAndFilters();
    void folderChangesReachTheTable();
    void csvQuotesWhatItMust();
};

void ProductOverviewTest::rowOfAFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("answered"); // the table's cells
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("artwork");

    QTest::newRow("compliant") << "zgodny.etk"
                               << ""
                               << "2 z 2"
                               << "NIE STWIERDZONO NIEZGODNOŚCI"
                               << "Ser żółty"
                               << "nie";
    QTest::newRow("non-compliant") << "niezgodny.etk"
                                   << ""
                                   << "3 z 3"
                                   << "STWIERDZONO NIEZGODNOŚCI: 2"
                                   << "Ser żółty"
                                   << "nie";
    QTest::newRow("incomplete, with artwork")
        << "niepelny.etk"
        << ""
        << "2 z 3"
        << "WERYFIKACJA NIEPEŁNA – 1 z 3 pytań bez odpowiedzi; STWIERDZONO NIEZGODNOŚCI: 1"
        << "Ser żółty"
        << "tak";
    QTest::newRow("broken") << "uszkodzony.etk"
                            << "wiersz 1"
                            << ""
                            << ""
                            << ""
                            << "";
    QTest::newRow("not a product") << "inny.etk"
                                   << "to nie jest produkt"
                                   << ""
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("FIFO") << "kolejka.etk"
                          << "To nie jest zwykły plik"
                          << ""
                          << ""
                          << ""
                          << "";
    QTest::newRow("link loop") << "petla.etk"
                               << "nie prowadzi do pliku"
                               << ""
                               << ""
                               << ""
                               << "";
    QTest::newRow("200 MB") << "ogromny.etk"
                            << "Plik ma 200 MB"
                            << ""
                            << ""
                            << ""
                            << "";
}

void ProductOverviewTest::rowOfAFile()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(QString, answered);
    QFETCH(QString, verdict);
    QFETCH(QString, name);
    QFETCH(QString, artwork);

    QTemporaryDir folder;
    fillFolder(folder.path());
    ProductOverviewModel model;
    model.setRow(readProductOverviewRow(folder.filePath(file)));
    const ProductOverviewRow &row = model.row(0);
    if (error.isEmpty()) {
        QCOMPARE(row.error, QString());
        QCOMPARE(row.edition, QStringLiteral("3"));
    } else {
        QVERIFY2(row.error.contains(error, Qt::CaseInsensitive), qPrintable(row.error));
        QVERIFY(model.index(0, ProductOverviewModel::VerdictColumn)
                    .data()
                    .toString()
                    .contains(row.error));
    }
    QCOMPARE(model.index(0, ProductOverviewModel::AnsweredColumn).data().toString(), answered);
    if (!verdict.isEmpty())
        QCOMPARE(model.index(0, ProductOverviewModel::VerdictColumn).data().toString(), verdict);
    QCOMPARE(model.index(0, ProductOverviewModel::NameColumn).data().toString(), name);
    QCOMPARE(model.index(0, ProductOverviewModel::ArtworkColumn).data().toString(), artwork);
}

void ProductOverviewTest::scanFillsTheModelWhichSortsAndFilters()
{
    QTemporaryDir folder;
    fillFolder(folder.path());
    ProductOverviewModel model;
    QAbstractItemModelTester modelTester(&model);
    ProductOverviewFilter filter;
    filter.setSourceModel(&model);
    QAbstractItemModelTester filterTester(&filter);
    ProductOverviewScan scan(&model);
    QSignalSpy finished(&scan, &ProductOverviewScan::finished);
    QSignalSpy progress(&scan, &ProductOverviewScan::progress);

    scan.setFolder(folder.path(), false);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(progress.last(), (QVariantList { 8, 8 }));
    filter.sort(ProductOverviewModel::FileColumn);
    QCOMPARE(column(filter, ProductOverviewModel::FileColumn),
        (QStringList { "inny.etk", "kolejka.etk", "niepelny.etk", "niezgodny.etk", "ogromny.etk",
            "petla.etk", "uszkodzony.etk", "zgodny.etk" }));

    // Numbers sort as numbers, unread files below every count.
    filter.sort(ProductOverviewModel::NonCompliantColumn, Qt::DescendingOrder);
    QCOMPARE(column(filter, ProductOverviewModel::NonCompliantColumn).mid(0, 4),
        (QStringList { "2", "1", "0", "" }));

    filter.setVerdict(ProductOverviewModel::kUnreadable);
    QCOMPARE(filter.rowCount(), 5);
    filter.setVerdict(-1);
    filter.setText(QStringLiteral("SER niez"));
    QCOMPARE(column(filter, ProductOverviewModel::FileColumn), QStringList { "niezgodny.etk" });
    filter.setText(QString());

    // Subfolders are read when asked for; the rows of the first reading stay.
    finished.clear();
    scan.setFolder(folder.path(), true);
    QVERIFY(finished.wait(20000));
    QCOMPARE(model.rowCount(), 9);
    QVERIFY(column(model, ProductOverviewModel::FileColumn).contains(QStringLiteral("zimowy.etk")));
}

void ProductOverviewTest::folderChangesReachTheTable()
{
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("a.etk")), product({ "YES" }));
    ProductOverviewModel model;
    QAbstractItemModelTester tester(&model);
    ProductOverviewScan scan(&model);
    QSignalSpy finished(&scan, &ProductOverviewScan::finished);
    scan.setFolder(folder.path(), false);
    QVERIFY(finished.wait(20000));
    QCOMPARE(model.rowCount(), 1);

    writeFile(folder.filePath(QStringLiteral("b.etk")), product({ "NO" }));
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 2, 20000);
    QFile::remove(folder.filePath(QStringLiteral("a.etk")));
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 1, 20000);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("b.etk"));
}

void ProductOverviewTest::csvQuotesWhatItMust()
{
    ProductOverviewModel model;
    ProductOverviewRow plain;
    plain.path = QStringLiteral("/p/ser.etk");
    plain.name = QStringLiteral("Ser żółty");
    plain.counts = { 1, 2, 1 };
    ProductOverviewRow odd;
    odd.path = QStringLiteral("/p/a;b.etk");
    odd.error = QStringLiteral("zły „znak” \"x\"\nwiersz 2");
    model.setRow(plain);
    model.setRow(odd);

    const QByteArray csv = tableCsv(model);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0),
        QStringLiteral(
            "Plik;Produkt;Wydanie;Odpowiedzi;NIE;N/D;Werdykt;Zapisano;Projekt etykiety"));
    QCOMPARE(lines.value(1),
        QStringLiteral("ser.etk;Ser żółty;;1 z 2;1;0;\"WERYFIKACJA NIEPEŁNA – 1 z 2 pytań bez "
                       "odpowiedzi; STWIERDZONO NIEZGODNOŚCI: 1\";;nie"));
    // A line break inside a quoted field does not end the line.
    QCOMPARE(lines.value(2),
        QStringLiteral("\"a;b.etk\";;;;;;\"BŁĄD ODCZYTU: zły „znak” \"\"x\"\"\nwiersz 2\";;"));
    QCOMPARE(lines.size(), 4);
}

QTEST_GUILESS_MAIN(ProductOverviewTest)
#include "tst_productoverview.moc"
