#include "common/DocumentFixture.h"
#include "pages/ArtworkHtml.h"
#include "pages/Report.h"
#include "pages/Summary.h"
#include "questionnaire/ArtworkRecord.h"
#include "questionnaire/LabelPins.h"

#include <QTest>

using namespace etikora;

namespace {

const QByteArray kProduct = R"(<?xml version="1.0" encoding="UTF-8"?>
<Produkt>
  <Group><Text>Oznakowanie</Text>
    <Question Answer="YES"><Text>Nazwa jest podana</Text></Question>
    <Question Answer="NO"><Text>Wysokość x jest wystarczająca</Text><AnsNO>Popraw czcionkę.</AnsNO></Question>
  </Group>
</Produkt>
)";

QString reportText(const ReportContent &report)
{
    QString text;
    for (const ReportBlock &block : report.blocks)
        text += block.html;
    return text;
}

} // namespace

class TestArtworkHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordNamesTheFileAndEveryFindingItsPins();
    void productWithoutArtworkOrPinsShowsNoSection();
    void sizeIsWrittenTheWayPolishWritesIt_data();
    void sizeIsWrittenTheWayPolishWritesIt();
};

void TestArtworkHtml::recordNamesTheFileAndEveryFindingItsPins()
{
    const ProductDocument document = documentOf(kProduct);
    const XmlNode root = document.documentElement();
    writeArtwork(
        root, QStringLiteral("<i>etykieta & co.pdf"), QByteArray(48213, 'x').prepend("%PDF-"));
    const OutlineIndex outline(root);
    addPin(outline.questionElement(0, 0), { 0, QPointF(1, 1) });
    addPin(outline.questionElement(0, 1), { 0, QPointF(2, 2) });
    addPin(outline.questionElement(0, 1), { 1, QPointF(3, 3) });
    const Verification verification = gatherVerification(root);
    QCOMPARE(verification.question({ 0, 1 }).pinNumbers, (QList<int> { 2, 3 }));
    QCOMPARE(pinPlacesText(verification.question({ 0, 1 })),
        QStringLiteral("Miejsce na etykiecie: 2, 3"));

    const QString section = artworkSectionHtml(verification).replace(QChar(0xA0), QLatin1Char(' '));
    const QString sha = readArtworkInfo(root)->sha256;
    for (const QString &expected : { QStringLiteral("&lt;i&gt;etykieta &amp; co.pdf"),
             QStringLiteral("48 218 B (47,1 kB)"), sha, QStringLiteral("1.2. Wysokość x") })
        QVERIFY2(
            section.contains(expected), qPrintable(expected + QStringLiteral(" in ") + section));
    QVERIFY(!section.contains(QStringLiteral("<i>etykieta")));

    // A bounded list names the count of the rest.
    const QString bounded = artworkSectionHtml(verification, 2);
    QVERIFY(bounded.contains(QStringLiteral("1.2. Wysokość x")));
    QCOMPARE(bounded.count(QStringLiteral("<tr><td>")), 2);
    QVERIFY(bounded.contains(QStringLiteral("… i 1 kolejnych miejsc.")));

    QStringList closeTags;
    QVERIFY(buildSummaryBody(verification, closeTags, QString()).join(QString()).contains(sha));
    const QString report = reportText(buildReport(verification, ReportDetails {}));
    QVERIFY(report.contains(sha));
    // The one finding names its two pins; the TAK question is no finding.
    QCOMPARE(report.count(QStringLiteral("Miejsce na etykiecie:")), 1);
    QVERIFY(report.contains(QStringLiteral("Miejsce na etykiecie: 2, 3")));
}

void TestArtworkHtml::productWithoutArtworkOrPinsShowsNoSection()
{
    const ProductDocument document = documentOf(kProduct);
    const Verification verification = gatherVerification(document.documentElement());
    QCOMPARE(artworkSectionHtml(verification), QString());
    QCOMPARE(pinPlacesText(verification.question({ 0, 1 })), QString());
    QVERIFY(!reportText(buildReport(verification, ReportDetails {}))
                 .contains(QStringLiteral("Projekt etykiety")));
}

void TestArtworkHtml::sizeIsWrittenTheWayPolishWritesIt_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << qint64(812) << QStringLiteral("812 B");
    // Polish groups the digits of a number from five digits on.
    QTest::newRow("kilobytes") << qint64(1536) << QStringLiteral("1536 B (1,5 kB)");
    QTest::newRow("megabytes") << qint64(20 * 1024 * 1024)
                               << QStringLiteral("20 971 520 B (20,0 MB)");
}

void TestArtworkHtml::sizeIsWrittenTheWayPolishWritesIt()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(artworkSizeText(bytes).replace(QChar(0xA0), QLatin1Char(' ')), text);
}

QTEST_GUILESS_MAIN(TestArtworkHtml)
#include "tst_artworkhtml.moc"
