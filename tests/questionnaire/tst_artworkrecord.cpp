#include "common/DocumentFixture.h"
#include "questionnaire/ArtworkRecord.h"
#include "questionnaire/LabelPins.h"
#include "questionnaire/SafeSvg.h"
#include "questionnaire/Schema.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTest>

using namespace etikora;

namespace {

const QByteArray kProduct = R"(<?xml version="1.0" encoding="UTF-8"?>
<Produkt>
  <Group InfoName="Nazwa" InfoValue=""><Text>Grupa</Text>
    <Question Answer=""><Text>Pierwsze</Text></Question>
    <Question Answer="NO"><Text>Drugie</Text><Note>uwaga</Note></Question>
  </Group>
  <Group><Text>Druga grupa</Text>
    <Question Answer=""><Text>Trzecie</Text></Question>
  </Group>
</Produkt>
)";

QByteArray randomBytes(qsizetype size, QByteArrayView head)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(25);
    for (char &byte : bytes)
        byte = char(generator.generate());
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
}

QByteArray reloaded(const ProductDocument &document)
{
    return document.serialize();
}

QByteArray productWithArtwork(const QByteArray &attributes, const QByteArray &content)
{
    QByteArray xml = kProduct;
    xml.replace(
        "</Produkt>", "  <Artwork " + attributes + ">" + content + "</Artwork>\n</Produkt>");
    return xml;
}

} // namespace

class TestArtworkRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void artworkSurvivesSaveAndLoadByteForByte_data();
    void artworkSurvivesSaveAndLoadByteForByte();
    void productWithoutArtworkOrPinsIsUnchanged();
    void replacingAndRemovingLeaveOneOrNoArtwork();
    void damagedRecordIsReportedAsMessage_data();
    void damagedRecordIsReportedAsMessage();
    void mediaTypeComesFromContent_data();
    void mediaTypeComesFromContent();
    void refusesOversizedEmptyAndUnknownFiles();
    void pinsSurviveSaveAndLoadNumberedInOutlineOrder();
    void movedAndRemovedPinsAreWrittenAndUnreadablePinsSkipped();
    void svgLosesWhatReachesOutside_data();
    void svgLosesWhatReachesOutside();
};

void TestArtworkRecord::artworkSurvivesSaveAndLoadByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mediaType");
    QTest::newRow("small pdf") << randomBytes(3000, "%PDF-1.7\n") << QString(kPdfMediaType);
    QTest::newRow("png") << randomBytes(777, "\x89PNG\r\n\x1A\n") << QString(kPngMediaType);
    // Its base64 is longer than the parser takes in one text node.
    QTest::newRow("pdf over one text node")
        << randomBytes(9 * 1024 * 1024, "%PDF-1.4\n") << QString(kPdfMediaType);
}

void TestArtworkRecord::artworkSurvivesSaveAndLoadByteForByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mediaType);
    const ProductDocument document = documentOf(kProduct);
    writeArtwork(document.documentElement(), QStringLiteral("/tmp/projekty/etykieta.pdf"), bytes);

    const ProductDocument loaded = documentOf(document.serialize());
    const std::optional<ArtworkInfo> info = readArtworkInfo(loaded.documentElement());
    QVERIFY(info);
    QCOMPARE(info->name, QStringLiteral("etykieta.pdf"));
    QCOMPARE(info->mediaType, mediaType);
    QCOMPARE(info->size, bytes.size());
    QCOMPARE(info->sha256,
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    const ArtworkBytes decoded = decodeArtwork(loaded.documentElement());
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    QVERIFY(decoded.bytes == bytes);
}

void TestArtworkRecord::productWithoutArtworkOrPinsIsUnchanged()
{
    const ProductDocument document = documentOf(kProduct);
    const QByteArray before = document.serialize();
    QVERIFY(!readArtworkInfo(document.documentElement()));
    QVERIFY(!decodeArtwork(document.documentElement()).ok());
    const OutlineIndex outline(document.documentElement());
    QVERIFY(numberedPins(outline).isEmpty());
    QCOMPARE(document.serialize(), before);
    QCOMPARE(reloaded(documentOf(before)), before);
}

void TestArtworkRecord::replacingAndRemovingLeaveOneOrNoArtwork()
{
    const ProductDocument document = documentOf(kProduct);
    const QByteArray before = document.serialize();
    const QByteArray second = randomBytes(100, "\xFF\xD8\xFF");
    writeArtwork(document.documentElement(), QStringLiteral("a.pdf"), randomBytes(50, "%PDF-"));
    writeArtwork(document.documentElement(), QStringLiteral("b.jpg"), second);
    const QByteArray bytes = document.serialize();
    QCOMPARE(bytes.count("<Artwork "), 1);
    QCOMPARE(decodeArtwork(documentOf(bytes).documentElement()).bytes, second);

    removeArtwork(document.documentElement());
    QCOMPARE(document.serialize(), before);
}

void TestArtworkRecord::damagedRecordIsReportedAsMessage_data()
{
    const QByteArray content = QByteArrayLiteral("%PDF-1.7 tiny");
    const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
    const QByteArray good = "Name=\"e.pdf\" MediaType=\"application/pdf\" Size=\""
        + QByteArray::number(content.size()) + "\" Sha256=\"" + hash + "\"";
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");
    QTest::newRow("garbage base64")
        << productWithArtwork(good, "<Part>!!not*base64?!</Part>") << QStringLiteral("base64");
    QTest::newRow("wrong hash") << productWithArtwork(
        QByteArray(good).replace(hash, QByteArray(64, 'a')),
        "<Part>" + content.toBase64() + "</Part>")
                                << QStringLiteral("SHA-256");
    QTest::newRow("size differs") << productWithArtwork(
        QByteArray(good).replace("Size=\"13\"", "Size=\"12\""),
        "<Part>" + content.toBase64() + "</Part>")
                                  << QStringLiteral("więcej");
    QTest::newRow("size larger than the data")
        << productWithArtwork(QByteArray(good).replace("Size=\"13\"", "Size=\"14\""),
               "<Part>" + content.toBase64() + "</Part>")
        << QStringLiteral("zamiast");
    QTest::newRow("padding inside the text") << productWithArtwork(good,
        "<Part>" + content.left(4).toBase64() + "</Part><Part>" + content.mid(4).toBase64()
            + "</Part>") << QStringLiteral("base64");
    QTest::newRow("stated size over the cap")
        << productWithArtwork(QByteArray(good).replace("Size=\"13\"", "Size=\"99999999999\""),
               "<Part>" + content.toBase64() + "</Part>")
        << QStringLiteral("rozmiar");
    QTest::newRow("no size") << productWithArtwork("Name=\"e.pdf\"", "")
                             << QStringLiteral("rozmiar");
    QTest::newRow("comment inside the text") << productWithArtwork(
        good, content.toBase64().left(4) + "<!-- x -->" + content.toBase64().mid(4))
                                             << QStringLiteral("budowę");
}

void TestArtworkRecord::damagedRecordIsReportedAsMessage()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    const ProductDocument document = documentOf(xml);
    QVERIFY(readArtworkInfo(document.documentElement()));
    const ArtworkBytes decoded = decodeArtwork(document.documentElement());
    QVERIFY(!decoded.ok());
    QVERIFY(decoded.bytes.isEmpty());
    QVERIFY2(decoded.error.contains(reason), qPrintable(decoded.error));
}

void TestArtworkRecord::mediaTypeComesFromContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mediaType");
    QTest::newRow("pdf") << QByteArray("%PDF-1.4\n%...") << QString(kPdfMediaType);
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n....") << QString(kPngMediaType);
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0..JFIF") << QString(kJpegMediaType);
    QTest::newRow("svg with declaration and byte order mark")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- x -->\n<svg xmlns=\"x\"/>")
        << QString(kSvgMediaType);
    QTest::newRow("html") << QByteArray("<html><body/></html>") << QString();
    QTest::newRow("pdf magic not at the start") << QByteArray(" %PDF-1.4") << QString();
    QTest::newRow("text") << QByteArray("etykieta") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestArtworkRecord::mediaTypeComesFromContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mediaType);
    QCOMPARE(sniffArtworkMediaType(bytes), mediaType);
}

void TestArtworkRecord::refusesOversizedEmptyAndUnknownFiles()
{
    const QByteArray oversized = randomBytes(kMaxArtworkBytes + 1, "%PDF-");
    QVERIFY(
        artworkRefusal(QStringLiteral("/x/duzy.pdf"), oversized).contains(QStringLiteral("50 MB")));
    QVERIFY(artworkRefusal(QStringLiteral("pusty.pdf"), {}).contains(QStringLiteral("pusty")));
    QVERIFY(artworkRefusal(QStringLiteral("obraz.png"), "GIF89a")
                .contains(QStringLiteral("„obraz.png”")));
    QCOMPARE(artworkRefusal(QStringLiteral("nazwa.png"), "%PDF-1.4"), QString());
}

void TestArtworkRecord::pinsSurviveSaveAndLoadNumberedInOutlineOrder()
{
    const ProductDocument document = documentOf(kProduct);
    const OutlineIndex outline(document.documentElement());
    addPin(outline.questionElement(1, 0), { 0, QPointF(5, 6) });
    addPin(outline.questionElement(0, 1), { 2, QPointF(120.5, 64.25) });
    addPin(outline.questionElement(0, 1), { 0, QPointF(0, 841.89) });

    const ProductDocument loaded = documentOf(document.serialize());
    const OutlineIndex again(loaded.documentElement());
    QCOMPARE(readPins(again.questionElement(0, 1)),
        (QList<LabelPin> { { 2, QPointF(120.5, 64.25) }, { 0, QPointF(0, 841.89) } }));
    QCOMPARE(
        again.questionElement(0, 1).childText(QString(Schema::kNote)), QStringLiteral("uwaga"));
    const QList<NumberedPin> numbered = numberedPins(again);
    QCOMPARE(numbered.size(), 3);
    QCOMPARE(numbered[0].number, 1);
    QCOMPARE(numbered[0].question, (OutlinePosition { 0, 1 }));
    QCOMPARE(numbered[1].index, 1);
    QCOMPARE(numbered[2].number, 3);
    QCOMPARE(numbered[2].question, (OutlinePosition { 1, 0 }));
    QCOMPARE(numbered[2].pin.at, QPointF(5, 6));
}

void TestArtworkRecord::movedAndRemovedPinsAreWrittenAndUnreadablePinsSkipped()
{
    QByteArray xml = kProduct;
    xml.replace("<Text>Pierwsze</Text>",
        "<Text>Pierwsze</Text><Pin Page=\"x\" X=\"1\" Y=\"1\"/><Pin Page=\"0\" X=\"1\" Y=\"2\"/>"
        "<Pin Page=\"-1\" X=\"1\" Y=\"1\"/><Pin Page=\"1\" X=\"3\" Y=\"4\"/>");
    const ProductDocument document = documentOf(xml);
    const OutlineIndex outline(document.documentElement());
    const XmlNode question = outline.questionElement(0, 0);
    QCOMPARE(readPins(question), (QList<LabelPin> { { 0, QPointF(1, 2) }, { 1, QPointF(3, 4) } }));

    movePin(question, 1, { 1, QPointF(30, 40) });
    removePin(question, 0);
    QCOMPARE(readPins(question), (QList<LabelPin> { { 1, QPointF(30, 40) } }));
    removeAllPins(outline);
    QVERIFY(!document.serialize().contains("<Pin"));
}

void TestArtworkRecord::svgLosesWhatReachesOutside_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QByteArrayList>("kept");
    QTest::addColumn<QByteArrayList>("dropped");
    const QByteArray head = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                            "xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    QTest::newRow("script") << head + "<script>alert(1)</script><rect id=\"r\"/></svg>"
                            << QByteArrayList { "<rect" } << QByteArrayList { "script", "alert" };
    QTest::newRow("image from an address")
        << head + "<image xlink:href=\"http://example.com/a.png\"/><circle r=\"2\"/></svg>"
        << QByteArrayList { "<circle" } << QByteArrayList { "example.com", "<image" };
    QTest::newRow("use of another file and a local image")
        << head
            + "<use href=\"other.svg#a\"/><image href=\" file:///etc/passwd\"/><use "
              "href=\"#r\"/></svg>"
        << QByteArrayList { "href=\"#r\"" } << QByteArrayList { "other.svg", "passwd" };
    QTest::newRow("embedded png kept")
        << head + "<image xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/></svg>"
        << QByteArrayList { "data:image/png" } << QByteArrayList {};
    QTest::newRow("doctype with an external entity")
        << "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + head
            + "<text>&x;</text></svg>"
        << QByteArrayList { "<text" } << QByteArrayList { "DOCTYPE", "passwd", "&x;" };
    QTest::newRow("foreign object")
        << head + "<foreignObject><iframe src=\"http://x\"/></foreignObject></svg>"
        << QByteArrayList { "<svg" } << QByteArrayList { "iframe" };
}

void TestArtworkRecord::svgLosesWhatReachesOutside()
{
    QFETCH(QByteArray, svg);
    QFETCH(QByteArrayList, kept);
    QFETCH(QByteArrayList, dropped);
    const std::optional<QByteArray> safe = safeSvg(svg);
    QVERIFY(safe);
    for (const QByteArray &part : kept)
        QVERIFY2(safe->contains(part), safe->constData());
    for (const QByteArray &part : dropped)
        QVERIFY2(!safe->contains(part), safe->constData());
    QVERIFY(!safeSvg("<svg><rect></svg>"));
}

QTEST_GUILESS_MAIN(TestArtworkRecord)
#include "tst_artworkrecord.moc"
