// Loading a product: what is refused and how, what is never reached, and
// what a load keeps.

#include "base/AppError.h"
#include "document/FileStamp.h"
#include "document/ProductDocument.h"
#include "document/StartTagScan.h"
#include "document/support/DocumentTestSupport.h"
#include "questionnaire/NodeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <libxml/dict.h>
#include <libxml/tree.h>

#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace etikora;
using namespace etikora::testing;

class ProductDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadRejectsBadInput_data();
    void loadRejectsBadInput();
    void loadErrorQuotesLineAsTheParserReadIt_data();
    void loadErrorQuotesLineAsTheParserReadIt();
    void loadReportsFileThatCannotBeRead_data();
    void loadReportsFileThatCannotBeRead();
    void failedLoadLeavesNoDocumentOpen();
    void hostileFileIsRefusedWithoutReachingOut_data();
    void hostileFileIsRefusedWithoutReachingOut();
    void doctypeNamingAFileOrAddressIsNeverRead();
    void twoHundredMegabyteProductLoads();
    void blankTextIsDroppedAsItIsParsed_data();
    void blankTextIsDroppedAsItIsParsed();
    void longTextHoldsNoMoreThanItsLength_data();
    void longTextHoldsNoMoreThanItsLength();
    void loadStampsTheBytesItParsed_data();
    void loadStampsTheBytesItParsed();
    void failedLoadGivesNoStamp();
    void roundTripKeepsEveryNode();
    void remarkElementIsCreatedOnceAndSaved();
    void withdrawnAnswerIsSavedAsEmptyAttribute();
    void reloadReplacesEverything();
};

void ProductDocumentTest::loadRejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("excerpt");

    QTest::newRow("empty file") << QByteArray() << QStringLiteral("Document is empty") << 1
                                << QString();
    QTest::newRow("blanks only") << QByteArray("  \r\n\r\n") << QStringLiteral("Start tag expected")
                                 << 3 << QString();
    QTest::newRow("plain text") << QByteArray("To nie jest XML\n")
                                << QStringLiteral("Start tag expected") << 1
                                << QStringLiteral("To nie jest XML");
    QTest::newRow("binary bytes") << QByteArray("\x00\x01\x02\x03\x89PNG\n", 9) << QString() << 1
                                  << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDPNG");
    QTest::newRow("truncated file")
        << QByteArray("<?xml version=\"1.0\"?>\n<Produkt>\n  <Group InfoName=\"Naz") << QString()
        << 3 << QStringLiteral("  <Group InfoName=\"Naz");
    QTest::newRow("mismatched tag on a long line")
        << QByteArray("<Produkt>\n  <Group>\n    <Text>Czy nazwa żywności jest podana w pełnym "
                      "brzmieniu?</Tekst>\n  </Group>\n</Produkt>\n")
        << QStringLiteral("Opening and ending tag mismatch") << 3
        << QStringLiteral("    <Text>Czy nazwa żywności jest podana");
    QTest::newRow("CR LF line ends")
        << QByteArray("<Produkt>\r\n  <Group>\r\n  </Grupa>\r\n</Produkt>\r\n")
        << QStringLiteral("Opening and ending tag mismatch") << 3 << QStringLiteral("  </Grupa>");
    QTest::newRow("undefined entity")
        << QByteArray("<Text>a &nbsp; b</Text>") << QStringLiteral("Entity 'nbsp' not defined") << 1
        << QStringLiteral("<Text>a &nbsp; b</Text>");
    QTest::newRow("two document elements")
        << QByteArray("<Produkt/>\n<Produkt/>\n") << QStringLiteral("Extra content") << 2
        << QStringLiteral("<Produkt/>");
    QTest::newRow("unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"klingon-7\"?>\n<Produkt/>\n")
        << QStringLiteral("klingon-7") << 1
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"klingon-7\"");
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("<Produkt>\n<Text>\xff\xfe\xfd</Text>\n</Produkt>\n")
        << QStringLiteral("not proper UTF-8") << 2
        << QStringLiteral("<Text>\uFFFD\uFFFD\uFFFD</Text>");
}

void ProductDocumentTest::loadRejectsBadInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(int, line);
    QFETCH(QString, excerpt);

    ProductDocument document;
    const QString message
        = appErrorOf([&] { document.loadFromBytes(bytes, QStringLiteral("zły.etk")); });

    const QStringList parts = message.split(QLatin1Char('\n'));
    QCOMPARE(parts.size(), 3);
    QVERIFY2(
        parts.at(0).startsWith(QStringLiteral("Błąd w dokumencie XML: ")), qPrintable(message));
    QVERIFY2(parts.at(0).size() > 24, qPrintable(message));
    QVERIFY2(parts.at(0).contains(reason), qPrintable(message));
    QCOMPARE(parts.at(1), QStringLiteral("Line: %1").arg(line));
    QCOMPARE(parts.at(2), excerpt);
    QVERIFY(parts.at(2).size() <= 40);
    QVERIFY(!document.isOpen());

    // Read from a file, the same bytes give the same error.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zły.etk"));
    QVERIFY(writeBytes(path, bytes));
    QCOMPARE(appErrorOf([&] { document.load(path); }), message);
    QVERIFY(!document.isOpen());
}

void ProductDocumentTest::loadErrorQuotesLineAsTheParserReadIt_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("windows-1250") << readBytes(dataPath(QStringLiteral("broken-windows-1250.xml")));

    const auto text = [](const char *encoding) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<Produkt>\n"
                              "  <Group><Text>Źle zamknięty element</Tekst></Group>\n"
                              "</Produkt>\n")
            .arg(QLatin1String(encoding));
    };
    QStringEncoder littleEndian(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16 little endian") << QByteArray(littleEndian.encode(text("UTF-16")));
    QStringEncoder bigEndian(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16 big endian") << QByteArray(bigEndian.encode(text("UTF-16")));
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBF" + text("UTF-8").toUtf8());
}

void ProductDocumentTest::loadErrorQuotesLineAsTheParserReadIt()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());

    ProductDocument document;
    const QString message
        = appErrorOf([&] { document.loadFromBytes(bytes, QStringLiteral("zły.etk")); });
    const QStringList parts = message.split(QLatin1Char('\n'));
    QCOMPARE(parts.size(), 3);
    QVERIFY2(parts.at(0).contains(QStringLiteral("mismatch")), qPrintable(message));
    QCOMPARE(parts.at(1), QStringLiteral("Line: 3"));
    QCOMPARE(parts.at(2), QStringLiteral("  <Group><Text>Źle zamknięty element</Te"));
}

void ProductDocumentTest::loadReportsFileThatCannotBeRead_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << QStringLiteral("brak.etk") << QString();
    QTest::newRow("file in missing folder") << QStringLiteral("brak/produkt.etk") << QString();
    QTest::newRow("folder instead of file")
        << QStringLiteral("folder") << QStringLiteral("to nie jest zwykły plik");
    // Special files are refused before anything is read: a pipe without a
    // writer held the window for good, a device without end filled memory,
    // and a sparse file was read whole before it was found too big.
    QTest::newRow("pipe") << QStringLiteral("potok.etk")
                          << QStringLiteral("to nie jest zwykły plik");
    QTest::newRow("link to an endless device")
        << QStringLiteral("zera.etk") << QStringLiteral("to nie jest zwykły plik");
    QTest::newRow("sparse file over the limit")
        << QStringLiteral("rzadki.etk") << QStringLiteral("za duży");
}

void ProductDocumentTest::loadReportsFileThatCannotBeRead()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("potok.etk"))).constData(), 0600)
        == 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zera.etk"))));
    QFile sparse(dir.filePath(QStringLiteral("rzadki.etk")));
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    QVERIFY(sparse.resize(qint64(2300) * 1024 * 1024));
    sparse.close();
    const QString path = dir.filePath(relativePath);

    ProductDocument document;
    const QString message = appErrorOf([&] { document.load(path); });
    QVERIFY2(message.contains(reason), qPrintable(message));

    QVERIFY2(message.contains(QStringLiteral("\"%1\"").arg(QFileInfo(path).absoluteFilePath())),
        qPrintable(message));
    QVERIFY2(message.startsWith(QStringLiteral("Nie można")), qPrintable(message));
    QVERIFY(!document.isOpen());
}

void ProductDocumentTest::failedLoadLeavesNoDocumentOpen()
{
    ProductDocument document;
    document.load(dataPath(QStringLiteral("product.xml")));
    QVERIFY(document.isOpen());
    const XmlNode previousRoot = document.documentElement();

    QVERIFY(!appErrorOf([&] {
        document.loadFromBytes("<Produkt>", QStringLiteral("zły.etk"));
    }).isEmpty());
    QVERIFY(!document.isOpen());
    QVERIFY(document.documentElement().isNull());
    QVERIFY(!appErrorOf([&] { document.serialize(); }).isEmpty());
    // Whoever still holds an element of the earlier document can use it.
    QCOMPARE(previousRoot.nodeName(), QStringLiteral("Produkt"));
}

void ProductDocumentTest::hostileFileIsRefusedWithoutReachingOut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // Placeholders: SECRET is the address of a local file, SERVER that of a
    // loopback server; neither may be read.
    QByteArray laughs = "<!DOCTYPE Produkt [<!ENTITY l0 \"ha\">";
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY l" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&l" + QByteArray::number(level - 1) + ';';
        laughs += "\">";
    }
    laughs += "]>\n<Produkt><Group><Text>&l9;</Text></Group></Produkt>";
    QTest::newRow("entity expansion bomb") << laughs << QStringLiteral("„l0”");

    // One entity of 20 000 characters repeated 50 000 times in an attribute
    // would be read as a text of a gigabyte.
    QByteArray repeated = "<!DOCTYPE Produkt [<!ENTITY x \"" + QByteArray(20000, 'x')
        + "\">]>\n<Produkt><Group><Question Answer=\"";
    for (int i = 0; i < 50000; ++i)
        repeated += "&x;";
    repeated += "\"><Text>Pytanie</Text></Question></Group></Produkt>";
    QTest::newRow("entity repeated in an attribute") << repeated << QStringLiteral("„x”");

    QTest::newRow("external entity naming a local file")
        << QByteArray("<!DOCTYPE Produkt [<!ENTITY s SYSTEM \"SECRET\">]>\n"
                      "<Produkt><Group><Text>&s;</Text></Group></Produkt>")
        << QStringLiteral("„s”");
    QTest::newRow("external entity naming an address")
        << QByteArray("<!DOCTYPE Produkt [<!ENTITY s SYSTEM \"SERVER/s.xml\">]>\n"
                      "<Produkt><Group><Text>&s;</Text></Group></Produkt>")
        << QStringLiteral("„s”");
    QTest::newRow("external parameter entity") << QByteArray(
        "<!DOCTYPE Produkt [<!ENTITY % p SYSTEM \"SERVER/p.dtd\"> %p;]>\n"
        "<Produkt/>") << QStringLiteral("„p”");
    QTest::newRow("unparsed entity")
        << QByteArray("<!DOCTYPE Produkt [<!NOTATION n SYSTEM \"x\">"
                      "<!ENTITY u SYSTEM \"SECRET\" NDATA n>]>\n<Produkt/>")
        << QStringLiteral("„u”");
    QTest::newRow("nesting 100 000 deep")
        << QByteArray("<Produkt>") + QByteArray("<Group>").repeated(100000)
        << QStringLiteral("Excessive depth");
    QTest::newRow("NUL byte inside a text")
        << QByteArray("<Produkt><Group><Text>ab\0cd</Text></Group></Produkt>", 52)
        << QStringLiteral("Błąd w dokumencie XML");
    QTest::newRow("200 MB in one text")
        << QByteArray("<Produkt><Group><Text>") + QByteArray(200 * 1024 * 1024, 'a')
            + QByteArray("</Text></Group></Produkt>")
        << QStringLiteral("„Text” zawiera tekst dłuższy niż 10000000 bajtów");
    QTest::newRow("20 MB of blanks in one text")
        << QByteArray("<Produkt><Group><Text>") + QByteArray(20 * 1024 * 1024, ' ')
            + QByteArray("</Text></Group></Produkt>")
        << QStringLiteral("„Text” zawiera tekst dłuższy niż 10000000 bajtów");
    QTest::newRow("200 MB in one attribute")
        << QByteArray("<Produkt><Group InfoValue=\"") + QByteArray(200 * 1024 * 1024, 'a')
            + QByteArray("\"><Text>Grupa</Text></Group></Produkt>")
        << QStringLiteral("AttValue length too long");

    // libxml2 compares each attribute with all the earlier ones of its tag:
    // 200 000 of them held the parse for minutes. The tag is refused first,
    // whatever the encoding writes its "=" as.
    QByteArray crowded = "<Produkt>\n<Group";
    for (int i = 0; i < 200000; ++i)
        crowded += " a" + QByteArray::number(i) + "=\"\"";
    crowded += "><Text>G</Text></Group></Produkt>";
    QTest::newRow("tag with 200 000 attributes")
        << crowded
        << QStringLiteral("znacznik ma ponad 256 atrybutów (elementy pliku produktu mają ich "
                          "najwyżej trzy)\nLine: 2\n<Group a0");
    QTest::newRow("tag with 200 000 attributes in UTF-16")
        << QByteArray("\xFF\xFE")
            + QByteArray(reinterpret_cast<const char *>(QString::fromLatin1(crowded).utf16()),
                2 * crowded.size())
        << QStringLiteral("ponad 256 atrybutów (elementy pliku produktu mają ich najwyżej trzy)\n"
                          "Line: 2");
    QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<Produkt><Group";
    for (int i = 0; i < 2000; ++i)
        utf7 += " a" + QByteArray::number(i) + "+AD0AIgAi-";
    utf7 += "><Text>G</Text></Group></Produkt>";
    QTest::newRow("tag with attributes written in UTF-7")
        << utf7
        << QStringLiteral("ponad 256 atrybutów (elementy pliku produktu mają ich najwyżej trzy)\n"
                          "Line: 2");
}

void ProductDocumentTest::hostileFileIsRefusedWithoutReachingOut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    OutsideWorld outside;
    QVERIFY(outside.isReady());
    bytes.replace("SECRET", outside.secretUrl());
    bytes.replace("SERVER", outside.serverUrl());

    ProductDocument document;
    document.load(dataPath(QStringLiteral("product.xml")));
    const QString message
        = appErrorOf([&] { document.loadFromBytes(bytes, outside.productPath()); });

    QVERIFY2(message.startsWith(QStringLiteral("Błąd w dokumencie XML: ")), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message.left(300)));
    QVERIFY(message.size() < 1000);
    QVERIFY(!message.contains(QStringLiteral("TAJNE")));
    QVERIFY(!document.isOpen());
    QVERIFY(!outside.wasContacted());
}

void ProductDocumentTest::doctypeNamingAFileOrAddressIsNeverRead()
{
    OutsideWorld outside;
    QVERIFY(outside.isReady());

    for (const QByteArray &system : { outside.secretUrl(), outside.serverUrl() + "/p.dtd" }) {
        ProductDocument document;
        document.loadFromBytes("<!DOCTYPE Produkt SYSTEM \"" + system
                + "\">\n<Produkt><Group><Text>&s;</Text></Group></Produkt>",
            outside.productPath());
        const QByteArray written = document.serialize();
        QVERIFY(!written.contains("TAJNE-DANE"));
        QVERIFY(written.contains("<Text>&s;</Text>"));
        const XmlNode group = document.documentElement().child(0);
        QVERIFY(!appErrorOf([&] { ::nodeText(group); }).isEmpty());
    }
    QVERIFY(!outside.wasContacted());
}

void ProductDocumentTest::twoHundredMegabyteProductLoads()
{
    // About 200 MB of ordinary questions: large, but nothing in it is wrong.
    const QByteArray question
        = "<Question Answer=\"\"><Text>" + QByteArray(950, 'p') + "</Text></Question>\n";
    constexpr int Questions = 200 * 1024;
    QByteArray bytes = "<Produkt><Group><Text>Grupa</Text>\n";
    bytes.reserve(qsizetype(Questions) * question.size() + 100);
    for (int i = 0; i < Questions; ++i)
        bytes += question;
    bytes += "</Group></Produkt>";
    QVERIFY(bytes.size() > 200 * 1000 * 1000);

    ProductDocument document;
    document.loadFromBytes(bytes, QStringLiteral("duży.etk"));
    bytes.clear();
    XmlNode group = document.documentElement().child(0);
    QCOMPARE(group.childCount(), Questions + 1);
    QCOMPARE(::nodeText(group.child(Questions)), QString(950, QLatin1Char('p')));
}

void ProductDocumentTest::blankTextIsDroppedAsItIsParsed_data()
{
    QTest::addColumn<QByteArray>("xml");

    const QByteArray spaces(5000, ' ');
    QTest::newRow("indented elements") << QByteArray("<R>\n  <A>x</A>\n\t<B/>\r\n</R>");
    QTest::newRow("blank around a comment and an instruction")
        << QByteArray("<R>  <!-- c -->\n <?pi dane?>  <A> </A></R>");
    QTest::newRow("blank between text and a comment")
        << QByteArray("<R><A>x  <!-- c -->  </A></R>");
    QTest::newRow("blank beside CDATA") << QByteArray("<R> <![CDATA[  ]]> <A/> </R>");
    QTest::newRow("character references")
        << QByteArray("<R><A> &#32; </A><B> &amp; </B><C>&#10;x</C></R>");
    // libxml2 hands long text over in pieces: blank pieces come first here.
    QTest::newRow("long blank run, then a letter")
        << QByteArray("<R><A>" + spaces + "x" + spaces + "</A></R>");
    QTest::newRow("long blank run alone")
        << QByteArray("<R><A>" + spaces + "</A>" + spaces + "</R>");
    QTest::newRow("mixed content") << QByteArray("<R><D>a <i>b</i> <i>c</i> d</D></R>");
}

// The rule the parse must keep, applied to a tree libxml2 made with every
// text: each whitespace-only text node below the root goes.
static void dropBlankTextNodes(xmlNode *element)
{
    xmlNode *child = element->children;
    while (child) {
        xmlNode *next = child->next;
        if (child->type == XML_ELEMENT_NODE) {
            dropBlankTextNodes(child);
        } else if (child->type == XML_TEXT_NODE
            && QByteArray(reinterpret_cast<const char *>(child->content)).trimmed().isEmpty()) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
}

void ProductDocumentTest::blankTextIsDroppedAsItIsParsed()
{
    QFETCH(QByteArray, xml);
    xmlDoc *reference
        = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    QVERIFY(reference);
    dropBlankTextNodes(xmlDocGetRootElement(reference));
    QStringList expected;
    describe(xmlDocGetRootElement(reference), 0, expected);
    xmlFreeDoc(reference);

    ProductDocument document;
    document.loadFromBytes(xml, QStringLiteral("produkt.etk"));
    QStringList parsed;
    describe(document.documentElement().raw(), 0, parsed);
    QCOMPARE(parsed, expected);
}

void ProductDocumentTest::longTextHoldsNoMoreThanItsLength_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("texts");

    // libxml2 hands a text longer than its read buffer over in pieces.
    const QByteArray words
        = QByteArray("Czy wykaz składników jest poprzedzony słowem? ").repeated(60);
    QTest::newRow("question text") << QByteArray("<R><Q><Text>" + words + "</Text></Q></R>") << 1;
    QTest::newRow("texts beside elements")
        << QByteArray("<R><D>" + words + "<i>b</i>" + words + "</D></R>") << 3;
    QTest::newRow("character references")
        << QByteArray("<R><A>" + QByteArray("a &amp; b &#261; ").repeated(400) + "</A></R>") << 1;
    QTest::newRow("blank pieces first")
        << QByteArray("<R><A>" + QByteArray(5000, ' ') + words + "</A></R>") << 1;
}

void ProductDocumentTest::longTextHoldsNoMoreThanItsLength()
{
#ifdef __GLIBC__
    QFETCH(QByteArray, xml);
    QFETCH(int, texts);

    ProductDocument document;
    document.loadFromBytes(xml, QStringLiteral("produkt.etk"));
    int seen = 0;
    std::function<void(const xmlNode *)> check = [&](const xmlNode *element) {
        for (const xmlNode *child = element->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) {
                check(child);
                continue;
            }
            QCOMPARE(child->type, XML_TEXT_NODE);
            ++seen;
            // Short texts are kept in the document's dictionary.
            if (xmlDictOwns(child->doc->dict, child->content))
                continue;
            const size_t length = std::strlen(reinterpret_cast<const char *>(child->content));
            // malloc rounds a request up to its next chunk (16 bytes here).
            QVERIFY2(malloc_usable_size(child->content) < length + 1 + 32,
                qPrintable(QStringLiteral("%1 bytes held for a text of %2")
                               .arg(malloc_usable_size(child->content))
                               .arg(length)));
        }
    };
    check(document.documentElement().raw());
    QCOMPARE(seen, texts);
#else
    QSKIP("The size of a heap block is read through glibc");
#endif
}

void ProductDocumentTest::loadStampsTheBytesItParsed_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("UTF-8") << QByteArray(SmallProduct);
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16, read whole before parsing") << QByteArray(toUtf16(
        QString::fromUtf8(SmallProduct).replace(QLatin1String("UTF-8"), QLatin1String("UTF-16"))));
    QTest::newRow("comment and blank lines after the root")
        << QByteArray(SmallProduct) + "\n<!-- koniec -->\n\n\n";
    // More than the digest holds unhashed at once, so reading waits for it.
    const QByteArray question
        = "<Question Answer=\"\"><Text>" + QByteArray(1000, 'q') + "</Text></Question>\n";
    QByteArray large = "<Produkt><Group><Text>Grupa</Text>\n";
    for (int i = 0; i < 20 * 1000; ++i)
        large += question;
    large += "</Group></Produkt>";
    QTest::newRow("20 MB") << large;
}

void ProductDocumentTest::loadStampsTheBytesItParsed()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("produkt.etk"));
    QVERIFY(writeBytes(path, bytes));

    ProductDocument document;
    FileStamp stamp;
    document.load(path, &stamp);
    QVERIFY(document.isOpen());
    QVERIFY(!stamp.isNull());
    QCOMPARE(stamp, FileStamp::of(path));
    QCOMPARE(stamp.size, bytes.size());
}

void ProductDocumentTest::failedLoadGivesNoStamp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zepsuty.etk"));
    QVERIFY(writeBytes(path, "<Produkt><Group></Produkt>"));

    ProductDocument document;
    FileStamp stamp;
    QVERIFY_THROWS_EXCEPTION(AppError, document.load(path, &stamp));
    QVERIFY(stamp.isNull());
}

void ProductDocumentTest::roundTripKeepsEveryNode()
{
    const QString source = dataPath(QStringLiteral("product.xml"));
    ProductDocument document;
    document.load(source);
    const QStringList loaded = outline(document);
    QVERIFY(loaded.contains(QStringLiteral("comment  Szablon produktu ")));
    QVERIFY(loaded.contains(QStringLiteral("pi etikora wersja=\"1\"")));
    QVERIFY(loaded.contains(QStringLiteral("doctype Produkt")));
    QVERIFY(loaded.contains(QStringLiteral("        cdata Czy nazwa <b>jest</b> podana? [P 1]")));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("produkt.etk"));
    document.save(target);
    const QByteArray written = readBytes(target);
    QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"));
    QVERIFY(written.contains("<!ELEMENT Produkt ANY>"));
    QVERIFY2(written.contains("  <Group InfoName=\"\">\n    <Text>2. Wykaz składników</Text>\n"),
        written.constData());

    ProductDocument reloaded;
    reloaded.load(target);
    QCOMPARE(outline(reloaded), loaded);
    QCOMPARE(reloaded.serialize(), written);
}

void ProductDocumentTest::remarkElementIsCreatedOnceAndSaved()
{
    ProductDocument document;
    document.load(dataPath(QStringLiteral("product.xml")));
    XmlNode question = document.documentElement().child(1).child(1);
    QCOMPARE(::nodeText(question), QStringLiteral("Czy wykaz składników jest podany?"));

    // Yes, withdraw, no, then yes again: what answering does to the document.
    question.setAttribute(QStringLiteral("Answer"), QStringLiteral("YES"));
    question.ensureChildElement(QStringLiteral("AnsYES"));
    question.setAttribute(QStringLiteral("Answer"), QString());
    question.setAttribute(QStringLiteral("Answer"), QStringLiteral("NO"));
    question.ensureChildElement(QStringLiteral("AnsNO"));
    question.setAttribute(QStringLiteral("Answer"), QStringLiteral("YES"));
    question.ensureChildElement(QStringLiteral("AnsYES"));

    // The other question already had its AnsNO remark; finding it adds nothing.
    XmlNode answered = document.documentElement().child(0).child(1);
    const int before = answered.childCount();
    QCOMPARE(::nodeText(answered.ensureChildElement(QStringLiteral("AnsNO"))),
        QStringLiteral("Podaj nazwę & opis."));
    QCOMPARE(answered.childCount(), before);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("produkt.etk"));
    document.save(target);

    ProductDocument reloaded;
    reloaded.load(target);
    const XmlNode saved = reloaded.documentElement().child(1).child(1);
    QStringList names;
    for (XmlNode child = saved.firstChild(); child; child = child.nextSibling())
        names << child.nodeName();
    QCOMPARE(names,
        QStringList({ QStringLiteral("Text"), QStringLiteral("AnsYES"), QStringLiteral("AnsNO") }));
    QCOMPARE(saved.child(1).childCount(), 0);
    QCOMPARE(saved.attributeText(QStringLiteral("Answer")), QStringLiteral("YES"));
    QCOMPARE(reloaded.documentElement().child(0).child(1).childCount(), before);
}

void ProductDocumentTest::withdrawnAnswerIsSavedAsEmptyAttribute()
{
    ProductDocument document;
    document.load(dataPath(QStringLiteral("product.xml")));
    XmlNode question = document.documentElement().child(1).child(1);
    question.setAttribute(QStringLiteral("Answer"), QString());

    const QByteArray written = document.serialize();
    QVERIFY2(
        written.contains("    <Question Answer=\"\">\n      <Text>Czy wykaz"), written.constData());

    ProductDocument reloaded;
    reloaded.loadFromBytes(written, QStringLiteral("zapisany.etk"));
    QCOMPARE(reloaded.documentElement().child(1).child(1).attribute(QStringLiteral("Answer")),
        std::optional<QString>(QString()));
}

void ProductDocumentTest::reloadReplacesEverything()
{
    const QString source = dataPath(QStringLiteral("product.xml"));
    ProductDocument document;
    document.load(source);
    const QStringList fresh = outline(document);

    XmlNode root = document.documentElement();
    root.child(0).setAttribute(QStringLiteral("InfoValue"), QStringLiteral("zmieniona"));
    root.child(0).child(1).setAttribute(QStringLiteral("Answer"), QStringLiteral("YES"));
    root.child(0).child(1).ensureChildElement(QStringLiteral("AnsYES"));
    root.setAttribute(QStringLiteral("Nowy"), QStringLiteral("atrybut"));

    document.load(source);
    QCOMPARE(outline(document), fresh);
    QVERIFY(!(document.documentElement() == root));
    QCOMPARE(root.attributeText(QStringLiteral("Nowy")), QStringLiteral("atrybut"));
}

QTEST_GUILESS_MAIN(ProductDocumentTest)
#include "tst_productdocument.moc"
