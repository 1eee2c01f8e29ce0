#include "base/AppError.h"
#include "document/ProductDocument.h"
#include "document/StartTagScan.h"
#include "questionnaire/NodeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <libxml/tree.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace etikora;

namespace {

QString dataPath(const QString &name)
{
    return QStringLiteral(ETIKORA_TEST_DATA_DIR "/") + name;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Loads a document from text; the tests' documents are written in UTF-8.
void loadText(ProductDocument &document, const QString &xml)
{
    document.loadFromBytes(xml.toUtf8(), QStringLiteral("test.xml"));
}

// The message of the AppError that an operation throws; empty when it
// throws nothing.
template <typename Operation> QString appErrorOf(Operation operation)
{
    try {
        operation();
    } catch (const AppError &error) {
        return error.message();
    }
    return QString();
}

// A readable outline of a node and everything below it: kinds, names as
// written, namespaces, attributes in order and character data. Two documents
// with the same outline hold the same information.
void describe(const xmlNode *node, int depth, QStringList &out)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    const auto text = [](const xmlChar *value) {
        return QString::fromUtf8(reinterpret_cast<const char *>(value));
    };
    switch (node->type) {
    case XML_ELEMENT_NODE: {
        QString line = indent + QStringLiteral("element ") + text(node->name);
        if (node->ns)
            line += QStringLiteral(" {") + text(node->ns->href) + QLatin1Char('}');
        for (const xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
            xmlChar *value = xmlNodeListGetString(node->doc, attribute->children, 1);
            line += QStringLiteral(" @") + text(attribute->name) + QLatin1Char('=')
                + text(value).toUtf8().toPercentEncoding();
            xmlFree(value);
        }
        out << line;
        for (const xmlNode *child = node->children; child; child = child->next)
            describe(child, depth + 1, out);
        break;
    }
    case XML_TEXT_NODE:
        out << indent + QStringLiteral("text ") + text(node->content);
        break;
    case XML_CDATA_SECTION_NODE:
        out << indent + QStringLiteral("cdata ") + text(node->content);
        break;
    case XML_COMMENT_NODE:
        out << indent + QStringLiteral("comment ") + text(node->content);
        break;
    case XML_PI_NODE:
        out << indent + QStringLiteral("pi ") + text(node->name) + QLatin1Char(' ')
                + text(node->content);
        break;
    case XML_DTD_NODE:
        out << indent + QStringLiteral("doctype ") + text(node->name);
        break;
    default:
        out << indent + QStringLiteral("node of type %1").arg(int(node->type));
        break;
    }
}

QStringList outline(const ProductDocument &document)
{
    QStringList out;
    const xmlDoc *doc = document.documentElement().raw()->doc;
    out << QStringLiteral("version %1 encoding %2 standalone %3")
               .arg(QString::fromUtf8(reinterpret_cast<const char *>(doc->version)),
                   QString::fromUtf8(reinterpret_cast<const char *>(doc->encoding)))
               .arg(doc->standalone);
    for (const xmlNode *node = doc->children; node; node = node->next)
        describe(node, 0, out);
    return out;
}

// What a product file must never reach: a local file holding "TAJNE-DANE"
// (it also declares an entity, so it can stand for a DTD) and a server on
// the loopback address.
class OutsideWorld
{
public:
    OutsideWorld()
    {
        m_ready = m_dir.isValid()
            && writeBytes(m_dir.filePath(QStringLiteral("sekret.txt")),
                "<!ENTITY s \"TAJNE-DANE\">TAJNE-DANE")
            && m_server.listen(QHostAddress::LocalHost);
    }

    bool isReady() const { return m_ready; }
    QByteArray secretUrl() const
    {
        return QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("sekret.txt"))).toEncoded();
    }
    QByteArray serverUrl() const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort());
    }
    QString productPath() const { return m_dir.filePath(QStringLiteral("produkt.etk")); }
    // Whether anything connected to the server.
    bool wasContacted() { return m_server.waitForNewConnection(100); }

private:
    QTemporaryDir m_dir;
    QTcpServer m_server;
    bool m_ready = false;
};

const char *const SmallProduct = R"(<?xml version="1.0" encoding="UTF-8"?>
<Produkt>
  <Group InfoName="Nazwa" InfoValue="">
    <Text>Grupa</Text>
    <Question Answer="">
      <Text>Pytanie</Text>
    </Question>
  </Group>
</Produkt>
)";

} // namespace

class ProductDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void childListCountsEveryKeptNodeKind();
    void whitespaceOnlyTextIsDroppedButCdataKept();
    void childByNameFindsFirstElementOfThatName();
    void childByNameAppendsMissingElementOnce();
    void childByNameResolvesNamespaceOfItsPlace();
    void childText_data();
    void childText();
    void text_data();
    void text();
    void attributeTellsAbsentFromEmpty();
    void setAttributeCreatesOverwritesAndKeepsEmptyValue();
    void nodeNameParentAndLine();
    void nodeKeepsDocumentAliveAfterReloadAndClose();
    void nodeText_data();
    void nodeText();
    void nodeTextOfNoneIsEmpty();

    void loadRejectsBadInput_data();
    void loadRejectsBadInput();
    void loadErrorQuotesLineAsTheParserReadIt_data();
    void loadErrorQuotesLineAsTheParserReadIt();
    void loadReportsFileThatCannotBeRead_data();
    void loadReportsFileThatCannotBeRead();
    void failedLoadLeavesNoDocumentOpen();
    void attributesAreCountedInStartTagsOnly();
    void startTagScanGivesTheSameLineInAnyPieces_data();
    void startTagScanGivesTheSameLineInAnyPieces();
    void errorFarIntoALargeFileQuotesItsLine_data();
    void errorFarIntoALargeFileQuotesItsLine();
    void hostileFileIsRefusedWithoutReachingOut_data();
    void hostileFileIsRefusedWithoutReachingOut();
    void doctypeNamingAFileOrAddressIsNeverRead();
    void twoHundredMegabyteProductLoads();

    void roundTripKeepsEveryNode();
    void documentWithoutDeclarationIsWrittenAsUtf8();
    void eightBitEncodingSurvivesSave_data();
    void eightBitEncodingSurvivesSave();
    void encodingThatWouldNotReadBackIsSavedAsUtf8_data();
    void encodingThatWouldNotReadBackIsSavedAsUtf8();
    void infoValueLineBreaksSurviveSave_data();
    void infoValueLineBreaksSurviveSave();
    void remarkElementIsCreatedOnceAndSaved();
    void withdrawnAnswerIsSavedAsEmptyAttribute();
    void reloadReplacesEverything();

    void saveReplacesExistingFileWhole();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveOverReadOnlyFileKeepsOldContent();
    void largeDocumentIsSavedAsSerializeWritesIt_data();
    void largeDocumentIsSavedAsSerializeWritesIt();
    void writeHandsOverWhatSerializeGivesInPieces_data();
    void writeHandsOverWhatSerializeGivesInPieces();
};

void ProductDocumentTest::childListCountsEveryKeptNodeKind()
{
    ProductDocument document;
    loadText(
        document, QStringLiteral("<R><A/>tekst<!--uwaga--><?cel dane?><![CDATA[<b>]]><B/></R>"));
    const XmlNode root = document.documentElement();

    QCOMPARE(root.childCount(), 6);
    const QStringList expected
        = { QStringLiteral("A"), QStringLiteral("#text"), QStringLiteral("#comment"),
              QStringLiteral("cel"), QStringLiteral("#cdata-section"), QStringLiteral("B") };
    QStringList byIndex;
    for (int i = 0; i < root.childCount(); ++i)
        byIndex << root.child(i).nodeName();
    QCOMPARE(byIndex, expected);

    QStringList bySibling;
    for (XmlNode node = root.firstChild(); node; node = node.nextSibling())
        bySibling << node.nodeName();
    QCOMPARE(bySibling, expected);

    QVERIFY(root.child(6).isNull());
    QVERIFY(root.child(-1).isNull());
    QCOMPARE(root.child(0).childCount(), 0);
    QVERIFY(root.child(0).firstChild().isNull());
    QVERIFY(root.child(0).isElement());
    QVERIFY(!root.child(1).isElement());
}

void ProductDocumentTest::whitespaceOnlyTextIsDroppedButCdataKept()
{
    ProductDocument document;
    loadText(document,
        QStringLiteral("<R>\n  <A>  \r\n\t</A>\n  <B><![CDATA[  ]]></B>\n"
                       "  <C> x\n </C>\n  <D>a <i>b</i> <i>c</i></D>\n</R>"));
    const XmlNode root = document.documentElement();

    QCOMPARE(root.childCount(), 4);
    const XmlNode a = root.child(0);
    QCOMPARE(a.childCount(), 0);
    QCOMPARE(a.text(), QString());
    QCOMPARE(root.child(1).text(), QStringLiteral("  "));
    QCOMPARE(root.child(2).text(), QStringLiteral(" x\n "));
    // In mixed content only the blank text between the two elements goes.
    QCOMPARE(root.child(3).childCount(), 3);
}

void ProductDocumentTest::childByNameFindsFirstElementOfThatName()
{
    ProductDocument document;
    loadText(document,
        QStringLiteral("<Q><?AnsYES pi?><ansyes/><AnsYES>pierwszy</AnsYES>"
                       "<AnsYES>drugi</AnsYES></Q>"));
    const XmlNode question = document.documentElement();

    const XmlNode remark = question.childByName(QStringLiteral("AnsYES"));
    QCOMPARE(remark, question.child(2));
    QCOMPARE(remark.text(), QStringLiteral("pierwszy"));
    QCOMPARE(question.childCount(), 4);
}

void ProductDocumentTest::childByNameAppendsMissingElementOnce()
{
    ProductDocument document;
    loadText(document, QString::fromUtf8(SmallProduct));
    const XmlNode question = document.documentElement().child(0).child(1);
    QCOMPARE(question.nodeName(), QStringLiteral("Question"));

    const XmlNode created = question.childByName(QStringLiteral("AnsYES"));
    QVERIFY(created.isElement());
    QCOMPARE(created.nodeName(), QStringLiteral("AnsYES"));
    QCOMPARE(created.parent(), question);
    QCOMPARE(question.childCount(), 2);
    QCOMPARE(question.child(1), created);
    QCOMPARE(created.childCount(), 0);
    QCOMPARE(::nodeText(created), QString());

    QCOMPARE(question.childByName(QStringLiteral("AnsYES")), created);
    QCOMPARE(question.childCount(), 2);

    // The writer puts the new element on its own line, indented by level.
    const QByteArray written = document.serialize();
    QVERIFY2(written.contains("      <Text>Pytanie</Text>\n      <AnsYES/>\n    </Question>\n"),
        written.constData());
}

void ProductDocumentTest::childByNameResolvesNamespaceOfItsPlace()
{
    ProductDocument document;
    loadText(document,
        QStringLiteral("<Produkt xmlns=\"urn:p\" xmlns:x=\"urn:x\">"
                       "<Question><Text>t</Text></Question>"
                       "<x:Inny/></Produkt>"));
    const XmlNode root = document.documentElement();
    const XmlNode question = root.child(0);

    const XmlNode remark = question.childByName(QStringLiteral("AnsNO"));
    QVERIFY(remark.raw()->ns);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(remark.raw()->ns->href)), "urn:p");

    const XmlNode prefixed = root.child(1).childByName(QStringLiteral("x:Uwaga"));
    QCOMPARE(prefixed.nodeName(), QStringLiteral("x:Uwaga"));
    QCOMPARE(root.child(1).childByName(QStringLiteral("x:Uwaga")), prefixed);

    // Reloading the written file gives the same names in the same namespaces
    // (the first line differs: the written file gained a declaration).
    const QStringList before = outline(document).mid(1);
    ProductDocument reloaded;
    reloaded.loadFromBytes(document.serialize(), QStringLiteral("zapisany.xml"));
    QCOMPARE(outline(reloaded).mid(1), before);
}

void ProductDocumentTest::childText_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<std::optional<QString>>("expected");

    QTest::newRow("no such child is null")
        << QStringLiteral("<Q><P1>x</P1></Q>") << std::optional<QString>();
    QTest::newRow("empty child is null")
        << QStringLiteral("<Q><Text/></Q>") << std::optional<QString>();
    QTest::newRow("blank child is null")
        << QStringLiteral("<Q><Text> \n </Text></Q>") << std::optional<QString>();
    QTest::newRow("first child of that name")
        << QStringLiteral("<Q><P1>x</P1><Text>a</Text><Text>b</Text></Q>")
        << std::optional<QString>(QStringLiteral("a"));
    QTest::newRow("name compared with letter case")
        << QStringLiteral("<Q><text>małe</text></Q>") << std::optional<QString>();
}

void ProductDocumentTest::childText()
{
    QFETCH(QString, xml);
    QFETCH(std::optional<QString>, expected);

    ProductDocument document;
    loadText(document, xml);
    const XmlNode element = document.documentElement();
    const int count = element.childCount();

    QCOMPARE(element.childText(QStringLiteral("Text")), expected);
    QCOMPARE(element.childCount(), count);
}

void ProductDocumentTest::text_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("throws");

    QTest::newRow("no children is empty") << QStringLiteral("<Text/>") << QString() << false;
    QTest::newRow("single text") << QStringLiteral("<Text>a &amp; b</Text>")
                                 << QStringLiteral("a & b") << false;
    QTest::newRow("line breaks stay") << QStringLiteral("<Text>pierwsza\n  druga</Text>")
                                      << QStringLiteral("pierwsza\n  druga") << false;
    QTest::newRow("character reference CR stays")
        << QStringLiteral("<Text>a&#13;&#10;b</Text>") << QStringLiteral("a\r\nb") << false;
    QTest::newRow("single CDATA kept unchanged")
        << QStringLiteral("<Text><![CDATA[<b>&amp;</b>]]></Text>") << QStringLiteral("<b>&amp;</b>")
        << false;
    QTest::newRow("child element throws")
        << QStringLiteral("<Text>a <b>b</b></Text>") << QString() << true;
    QTest::newRow("comment throws") << QStringLiteral("<Text><!--x--></Text>") << QString() << true;
    QTest::newRow("text beside CDATA throws")
        << QStringLiteral("<Text>a<![CDATA[b]]></Text>") << QString() << true;
    QTest::newRow("text split by comment throws")
        << QStringLiteral("<Text>a<!--x-->b</Text>") << QString() << true;
}

void ProductDocumentTest::text()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    QFETCH(bool, throws);

    ProductDocument document;
    loadText(document, xml);
    const XmlNode element = document.documentElement();

    if (!throws) {
        QCOMPARE(element.text(), expected);
        return;
    }
    QCOMPARE(appErrorOf([&] { element.text(); }),
        QStringLiteral("Element „Text” nie zawiera pojedynczego węzła tekstowego"));
}

void ProductDocumentTest::attributeTellsAbsentFromEmpty()
{
    ProductDocument document;
    loadText(document,
        QStringLiteral("<Question Answer=\"\" InfoValue=\"a&amp;b&#10;c\" x:Answer=\"NO\" "
                       "xmlns:x=\"urn:x\"/>"));
    const XmlNode question = document.documentElement();

    QCOMPARE(question.attribute(QStringLiteral("Answer")), std::optional<QString>(QString()));
    QCOMPARE(question.attribute(QStringLiteral("InfoValue")),
        std::optional<QString>(QStringLiteral("a&b\nc")));
    QCOMPARE(question.attribute(QStringLiteral("x:Answer")),
        std::optional<QString>(QStringLiteral("NO")));
    QCOMPARE(question.attribute(QStringLiteral("InfoName")), std::nullopt);
    QCOMPARE(question.attribute(QStringLiteral("answer")), std::nullopt);

    QCOMPARE(question.attributeText(QStringLiteral("InfoName")), QString());
    QCOMPARE(question.attributeText(QStringLiteral("x:Answer")), QStringLiteral("NO"));
}

void ProductDocumentTest::setAttributeCreatesOverwritesAndKeepsEmptyValue()
{
    ProductDocument document;
    loadText(document, QStringLiteral("<Question Answer=\"YES\"/>"));
    const XmlNode question = document.documentElement();

    question.setAttribute(QStringLiteral("Answer"), QStringLiteral("NO"));
    QCOMPARE(
        question.attribute(QStringLiteral("Answer")), std::optional<QString>(QStringLiteral("NO")));

    question.setAttribute(QStringLiteral("Answer"), QString());
    QCOMPARE(question.attribute(QStringLiteral("Answer")), std::optional<QString>(QString()));

    const QString markup = QStringLiteral("<b>\"Ser\" & 'mleko'</b> &amp;");
    question.setAttribute(QStringLiteral("InfoValue"), markup);
    QCOMPARE(question.attribute(QStringLiteral("InfoValue")), std::optional<QString>(markup));

    // A control character that XML cannot hold is left out rather than
    // written into a file that would no longer load.
    question.setAttribute(QStringLiteral("Uwagi"),
        QStringLiteral("a\x01"
                       "b\tc"));
    QCOMPARE(question.attributeText(QStringLiteral("Uwagi")), QStringLiteral("ab\tc"));

    ProductDocument reloaded;
    reloaded.loadFromBytes(document.serialize(), QStringLiteral("zapisany.xml"));
    const XmlNode again = reloaded.documentElement();
    QCOMPARE(again.attribute(QStringLiteral("Answer")), std::optional<QString>(QString()));
    QCOMPARE(again.attributeText(QStringLiteral("InfoValue")), markup);
    QCOMPARE(again.attributeText(QStringLiteral("Uwagi")), QStringLiteral("ab\tc"));
}

void ProductDocumentTest::nodeNameParentAndLine()
{
    ProductDocument document;
    loadText(document,
        QStringLiteral("<?xml version=\"1.0\"?>\n<p:Produkt xmlns:p=\"urn:p\">\n"
                       "  <Group>\n    <Question/>\n  </Group>\n</p:Produkt>\n"));
    const XmlNode root = document.documentElement();
    const XmlNode group = root.child(0);
    const XmlNode question = group.child(0);

    QCOMPARE(root.nodeName(), QStringLiteral("p:Produkt"));
    QCOMPARE(question.nodeName(), QStringLiteral("Question"));
    QCOMPARE(question.parent(), group);
    QCOMPARE(group.parent(), root);
    QVERIFY(root.parent().isNull());
    QCOMPARE(root.line(), 2);
    QCOMPARE(question.line(), 4);
    QCOMPARE(XmlNode().nodeName(), QString());
    QVERIFY(XmlNode().parent().isNull());
}

void ProductDocumentTest::nodeKeepsDocumentAliveAfterReloadAndClose()
{
    ProductDocument document;
    loadText(document, QString::fromUtf8(SmallProduct));
    const XmlNode oldQuestion = document.documentElement().child(0).child(1);

    loadText(document, QStringLiteral("<Inny><Group/></Inny>"));
    QCOMPARE(document.documentElement().nodeName(), QStringLiteral("Inny"));
    QCOMPARE(::nodeText(oldQuestion), QStringLiteral("Pytanie"));

    document.close();
    QVERIFY(!document.isOpen());
    QVERIFY(document.documentElement().isNull());
    oldQuestion.setAttribute(QStringLiteral("Answer"), QStringLiteral("YES"));
    QCOMPARE(oldQuestion.attributeText(QStringLiteral("Answer")), QStringLiteral("YES"));
    QCOMPARE(
        oldQuestion.parent().attributeText(QStringLiteral("InfoName")), QStringLiteral("Nazwa"));
}

void ProductDocumentTest::nodeText_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");

    QTest::newRow("group without Text is empty")
        << QStringLiteral("<Group InfoName=\"\"><Question Answer=\"\"/></Group>") << QString();
    QTest::newRow("group with empty Text is empty")
        << QStringLiteral("<Group><Text></Text></Group>") << QString();
    QTest::newRow("group with blank Text is empty")
        << QStringLiteral("<Group><Text>  \n\t \r\n</Text></Group>") << QString();
    QTest::newRow("group with text")
        << QStringLiteral("<Group><Text>1. Nazwa</Text></Group>") << QStringLiteral("1. Nazwa");
    QTest::newRow("question CDATA unchanged")
        << QStringLiteral("<Question><Text><![CDATA[<b>[P 1]</b> & \"x\"]]></Text></Question>")
        << QStringLiteral("<b>[P 1]</b> & \"x\"");
    QTest::newRow("question with two Text children gives first")
        << QStringLiteral("<Question><Text>pierwszy</Text><Text>drugi</Text></Question>")
        << QStringLiteral("pierwszy");
    QTest::newRow("Text after other children is found")
        << QStringLiteral("<Question><P1>przypis</P1><!--c--><Text>treść</Text></Question>")
        << QStringLiteral("treść");
    QTest::newRow("remark is its own text") << QStringLiteral("<AnsYES>uwaga\ndruga linia</AnsYES>")
                                            << QStringLiteral("uwaga\ndruga linia");
    QTest::newRow("empty remark is empty") << QStringLiteral("<AnsNO/>") << QString();
    QTest::newRow("footnote is its own text")
        << QStringLiteral("<P12>Art. 9</P12>") << QStringLiteral("Art. 9");
    QTest::newRow("group name compared exactly")
        << QStringLiteral("<group>własny tekst</group>") << QStringLiteral("własny tekst");
}

void ProductDocumentTest::nodeText()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);

    ProductDocument document;
    loadText(document, xml);
    const QByteArray before = document.serialize();

    QCOMPARE(::nodeText(document.documentElement()), expected);
    QCOMPARE(document.serialize(), before);
}

void ProductDocumentTest::nodeTextOfNoneIsEmpty()
{
    QCOMPARE(::nodeText(XmlNode()), QString());

    ProductDocument document;
    loadText(document, QStringLiteral("<Question><Text>a <br/> b</Text></Question>"));
    QCOMPARE(appErrorOf([&] { ::nodeText(document.documentElement()); }),
        QStringLiteral("Element „Text” nie zawiera pojedynczego węzła tekstowego"));
}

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

void ProductDocumentTest::attributesAreCountedInStartTagsOnly()
{
    // The count of a tag stops at its end; "=" in texts, comments, CDATA
    // sections and quoted values is no attribute.
    const QByteArray many = QByteArray("x=").repeated(300);
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Produkt>"
                             "<!-- <a "
        + many
        + "> -->\n"
          "<Group InfoName=\""
        + many
        + "\" InfoValue='a=\"b\"'>"
          "<Text><![CDATA[<b "
        + many + ">]]> " + many
        + "</Text></Group>"
          "<Group InfoName=\"\"><Text>x</Text></Group></Produkt>";
    ProductDocument document;
    document.loadFromBytes(bytes, QStringLiteral("rowne.etk"));
    QVERIFY(document.isOpen());
    XmlNode group = document.documentElement().firstChild();
    while (group && group.nodeName() != QLatin1String("Group"))
        group = group.nextSibling();
    QCOMPARE(group.attributeText(QStringLiteral("InfoName")), QString::fromLatin1(many));
}

void ProductDocumentTest::startTagScanGivesTheSameLineInAnyPieces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");

    const QByteArray many = QByteArray(" a=''").repeated(300);
    const QByteArray equals = QByteArray("=").repeated(300);
    QTest::newRow("crowded tag") << "<R>\n\n<G" + many + ">" << 3;
    QTest::newRow("quoted equals are values") << "<R a='" + equals + "'/>" << 0;
    QTest::newRow("equals in text") << "<R>" + equals + "</R>" << 0;
    QTest::newRow("comment") << "<R><!--\n<G" + many + ">-->\n<G" + many + "/>" << 3;
    QTest::newRow("comment closed only by its own dashes") << "<!-->\n<G" + many + "/>-->" << 0;
    QTest::newRow("three dashes close a comment") << "<!-- a --->\n<G" + many + "/>" << 2;
    QTest::newRow("CDATA section") << "<R><![CDATA[<G" + many + ">]]></R>" << 0;
    QTest::newRow("CDATA closed by more brackets") << "<![CDATA[a]]]>\n<G" + many + "/>" << 2;
    QTest::newRow("instruction") << "<?pi <G" + many + "?>" << 0;
    QTest::newRow("instruction not closed by its own question mark")
        << "<?>\n<G" + many + "?>" << 0;
    QTest::newRow("opening that turns out to be text") << "<!-\n<G" + many + ">" << 2;
    QTest::newRow("CDATA opening that turns out to be text") << "<![CDAT\n\n<G" + many + ">" << 3;
    QTest::newRow("tag ended by the next tag") << "<a b='1' <G\n" + many + ">" << 1;
    QTest::newRow("equals after a tag's end") << "<R>" + many + "</R>" << 0;
    QTest::newRow("unclosed quote keeps counting out") << "<R a='" + many << 0;
    QTest::newRow("name start above ASCII") << "\n<\xC5\xBC" + many + ">" << 2;
    QTest::newRow("no tag after a lone bracket") << "< a" + many << 0;
}

void ProductDocumentTest::startTagScanGivesTheSameLineInAnyPieces()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);

    for (const qsizetype piece : { text.size(), qsizetype(1), qsizetype(2), qsizetype(7) }) {
        StartTagScanner bytes;
        StartTagScanner units;
        const QString decoded = QString::fromUtf8(text);
        for (qsizetype at = 0; at < text.size(); at += piece)
            bytes.feed(QByteArrayView(text).sliced(at, qMin(piece, text.size() - at)));
        for (qsizetype at = 0; at < decoded.size(); at += piece)
            units.feed(QStringView(decoded).sliced(at, qMin(piece, decoded.size() - at)));
        QCOMPARE(bytes.crowdedLine(), line);
        QCOMPARE(units.crowdedLine(), line);
    }
    QCOMPARE(crowdedStartTagLine(text), line);
}

void ProductDocumentTest::errorFarIntoALargeFileQuotesItsLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // Some megabytes of questions before the fault, which the parser reads
    // in many pieces; the fault is on line 200 004.
    QByteArray questions;
    for (int i = 0; i < 100000; ++i)
        questions += "  <Question Answer=\"\"><Text>Czy etykieta jest czytelna?</Text></Question>\n"
                     "  <!-- pytanie -->\n";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Produkt>\n<Group>\n";
    const QByteArray fault = "  <Text>Źle zamknięty element</Tekst></Group>\n</Produkt>\n";
    QTest::newRow("UTF-8") << head + questions + fault
                           << QStringLiteral("Opening and ending tag mismatch");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QByteArray wide = utf16.encode(
        QString::fromUtf8(QByteArray(head).replace("UTF-8", "UTF-16") + questions + fault));
    QTest::newRow("UTF-16") << wide << QStringLiteral("Opening and ending tag mismatch");
    QTest::newRow("crowded tag") << head + questions + "  <Text" + QByteArray(" a=''").repeated(300)
            + ">x</Text>\n" << QStringLiteral("ponad 256 atrybutów");
}

void ProductDocumentTest::errorFarIntoALargeFileQuotesItsLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("duży.etk"));
    QVERIFY(writeBytes(path, bytes));
    ProductDocument document;
    const QStringList parts = appErrorOf([&] { document.load(path); }).split(QLatin1Char('\n'));
    QCOMPARE(parts.size(), 3);
    QVERIFY2(parts.at(0).contains(reason), qPrintable(parts.at(0)));
    QCOMPARE(parts.at(1), QStringLiteral("Line: 200004"));
    QVERIFY2(parts.at(2).startsWith(QStringLiteral("  <Text")), qPrintable(parts.at(2)));
    if (!reason.contains(QStringLiteral("atrybutów")))
        QCOMPARE(parts.at(2), QStringLiteral("  <Text>Źle zamknięty element</Tekst></G"));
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
    const XmlNode group = document.documentElement().child(0);
    QCOMPARE(group.childCount(), Questions + 1);
    QCOMPARE(::nodeText(group.child(Questions)), QString(950, QLatin1Char('p')));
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

void ProductDocumentTest::documentWithoutDeclarationIsWrittenAsUtf8()
{
    ProductDocument document;
    loadText(document, QStringLiteral("<Produkt><Text>żółć</Text></Produkt>"));
    const QByteArray written = document.serialize();
    QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    QVERIFY(written.contains(QStringLiteral("<Text>żółć</Text>").toUtf8()));
}

void ProductDocumentTest::eightBitEncodingSurvivesSave_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("lowerLetters");

    QTest::newRow("windows-1250") << QStringLiteral("product-windows-1250.xml")
                                  << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?>")
                                  << QByteArray("\xB9\xEA\xB3\xF1\xF3\x9C\x9F\xBF");
    QTest::newRow("ISO-8859-2") << QStringLiteral("product-iso-8859-2.xml")
                                << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>")
                                << QByteArray("\xB1\xEA\xB3\xF1\xF3\xB6\xBC\xBF");
}

void ProductDocumentTest::eightBitEncodingSurvivesSave()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, lowerLetters);

    ProductDocument document;
    document.load(dataPath(fixture));
    const XmlNode group = document.documentElement().child(0);
    QCOMPARE(::nodeText(group), QStringLiteral("Żółta gęś: ąęłńóśźż ĄĘŁŃÓŚŹŻ"));
    QCOMPARE(group.attributeText(QStringLiteral("InfoValue")), QStringLiteral("Masło śmietankowe"));

    // The euro sign exists in windows-1250 but not in ISO-8859-2; either way
    // it must come back.
    const QString value = QStringLiteral("ąęłńóśźż – 5 €");
    group.setAttribute(QStringLiteral("InfoValue"), value);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("produkt.etk"));
    document.save(target);
    const QByteArray written = readBytes(target);
    QVERIFY2(written.startsWith(declaration + '\n'), written.constData());
    QVERIFY(written.contains("InfoValue=\"" + lowerLetters));

    ProductDocument reloaded;
    reloaded.load(target);
    const XmlNode again = reloaded.documentElement().child(0);
    QCOMPARE(::nodeText(again), ::nodeText(group));
    QCOMPARE(again.attributeText(QStringLiteral("InfoValue")), value);
}

void ProductDocumentTest::encodingThatWouldNotReadBackIsSavedAsUtf8_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("UTF-7") << QByteArray("UTF-7");
    QTest::newRow("HZ") << QByteArray("HZ");
}

void ProductDocumentTest::encodingThatWouldNotReadBackIsSavedAsUtf8()
{
    QFETCH(QByteArray, encoding);
    ProductDocument document;
    document.loadFromBytes("<?xml version=\"1.0\" encoding=\"" + encoding
            + "\"?>\n<Produkt><Group InfoValue=\"a&lt;b\"><Text>Grupa</Text>"
              "<Question Answer=\"NO\"><Text>Pytanie</Text></Question>"
              "</Group></Produkt>\n",
        QStringLiteral("produkt.etk"));
    const QByteArray written = document.serialize();

    QVERIFY2(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), written.constData());
    ProductDocument reloaded;
    reloaded.loadFromBytes(written, QStringLiteral("produkt.etk"));
    const XmlNode group = reloaded.documentElement().child(0);
    QCOMPARE(group.attributeText(QStringLiteral("InfoValue")), QStringLiteral("a<b"));
    QCOMPARE(::nodeText(group.child(1)), QStringLiteral("Pytanie"));
    QCOMPARE(group.child(1).attributeText(QStringLiteral("Answer")), QStringLiteral("NO"));
}

void ProductDocumentTest::infoValueLineBreaksSurviveSave_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("writtenAs");

    QTest::newRow("CR LF between lines")
        << QStringLiteral("Ser żółty\r\nplastry\r\n\r\n100 g")
        << QStringLiteral("InfoValue=\"Ser żółty&#13;&#10;plastry&#13;&#10;&#13;&#10;100 g\"")
               .toUtf8();
    QTest::newRow("bare LF") << QStringLiteral("a\nb") << QByteArray("InfoValue=\"a&#10;b\"");
    QTest::newRow("tabs and edge blanks")
        << QStringLiteral("  a\tb  ") << QByteArray("InfoValue=\"  a&#9;b  \"");
    QTest::newRow("trailing line break")
        << QStringLiteral("a\r\n") << QByteArray("InfoValue=\"a&#13;&#10;\"");
}

void ProductDocumentTest::infoValueLineBreaksSurviveSave()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, writtenAs);

    ProductDocument document;
    loadText(document, QString::fromUtf8(SmallProduct));
    document.documentElement().child(0).setAttribute(QStringLiteral("InfoValue"), value);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("produkt.etk"));
    document.save(target);
    QVERIFY(readBytes(target).contains(writtenAs));

    ProductDocument reloaded;
    reloaded.load(target);
    QCOMPARE(reloaded.documentElement().child(0).attributeText(QStringLiteral("InfoValue")), value);
}

void ProductDocumentTest::remarkElementIsCreatedOnceAndSaved()
{
    ProductDocument document;
    document.load(dataPath(QStringLiteral("product.xml")));
    const XmlNode question = document.documentElement().child(1).child(1);
    QCOMPARE(::nodeText(question), QStringLiteral("Czy wykaz składników jest podany?"));

    // Yes, withdraw, no, then yes again: what answering does to the document.
    question.setAttribute(QStringLiteral("Answer"), QStringLiteral("YES"));
    question.childByName(QStringLiteral("AnsYES"));
    question.setAttribute(QStringLiteral("Answer"), QString());
    question.setAttribute(QStringLiteral("Answer"), QStringLiteral("NO"));
    question.childByName(QStringLiteral("AnsNO"));
    question.setAttribute(QStringLiteral("Answer"), QStringLiteral("YES"));
    question.childByName(QStringLiteral("AnsYES"));

    // The other question already had its AnsNO remark; finding it adds nothing.
    const XmlNode answered = document.documentElement().child(0).child(1);
    const int before = answered.childCount();
    QCOMPARE(::nodeText(answered.childByName(QStringLiteral("AnsNO"))),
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
    const XmlNode question = document.documentElement().child(1).child(1);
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

    const XmlNode root = document.documentElement();
    root.child(0).setAttribute(QStringLiteral("InfoValue"), QStringLiteral("zmieniona"));
    root.child(0).child(1).setAttribute(QStringLiteral("Answer"), QStringLiteral("YES"));
    root.child(0).child(1).childByName(QStringLiteral("AnsYES"));
    root.setAttribute(QStringLiteral("Nowy"), QStringLiteral("atrybut"));

    document.load(source);
    QCOMPARE(outline(document), fresh);
    QVERIFY(!(document.documentElement() == root));
    QCOMPARE(root.attributeText(QStringLiteral("Nowy")), QStringLiteral("atrybut"));
}

void ProductDocumentTest::saveReplacesExistingFileWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("produkt.etk"));
    QVERIFY(writeBytes(target, QByteArray(100000, 'x')));

    ProductDocument document;
    loadText(document, QString::fromUtf8(SmallProduct));
    document.save(target);

    QCOMPARE(readBytes(target), document.serialize());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList({ QStringLiteral("produkt.etk") }));
    QVERIFY(document.isOpen());
}

void ProductDocumentTest::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder")
        << QStringLiteral("brak/produkt.etk") << QStringLiteral("No such file or directory");
    QTest::newRow("folder in place of the file")
        << QStringLiteral("folder") << QStringLiteral("pod tą nazwą jest folder");
    QTest::newRow("read-only file")
        << QStringLiteral("stary.etk") << QStringLiteral("plik jest tylko do odczytu");
    QTest::newRow("named pipe") << QStringLiteral("potok")
                                << QStringLiteral("to nie jest zwykły plik");
}

void ProductDocumentTest::failedSaveKeepsOldFile()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("folder/inny.etk")), "stary"));
    const QString readOnly = dir.filePath(QStringLiteral("stary.etk"));
    QVERIFY(writeBytes(readOnly, "stary"));
    QVERIFY(
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("potok"))).constData(), 0600), 0);
    const QStringList before
        = QDir(dir.path())
              .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString target = dir.filePath(relativePath);

    ProductDocument document;
    loadText(document, QString::fromUtf8(SmallProduct));
    const QString message = appErrorOf([&] { document.save(target); });

    QVERIFY2(message.startsWith(QStringLiteral("Nie można zapisać pliku \"%1\": ")
                                    .arg(QFileInfo(target).absoluteFilePath())),
        qPrintable(message));
    QVERIFY2(message.endsWith(reason), qPrintable(message));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        before);
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("folder/inny.etk"))), QByteArray("stary"));
    QCOMPARE(readBytes(readOnly), QByteArray("stary"));
    QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("potok"))).isFile());
    QVERIFY(document.isOpen());
}

void ProductDocumentTest::saveOverReadOnlyFileKeepsOldContent()
{
    if (geteuid() == 0)
        QSKIP("File permissions are not enforced for root.");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("produkt.etk"));
    QVERIFY(writeBytes(target, "stary"));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));

    ProductDocument document;
    loadText(document, QString::fromUtf8(SmallProduct));
    const QString message = appErrorOf([&] { document.save(target); });
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY2(message.startsWith(QStringLiteral("Nie można zapisać pliku")), qPrintable(message));
    QCOMPARE(readBytes(target), QByteArray("stary"));
}

void ProductDocumentTest::largeDocumentIsSavedAsSerializeWritesIt_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("oldSize");

    // The document is written in many pieces; a new file is renamed into
    // place, a file with a second link is written over where it lies, which
    // must leave exactly the document whether the old content was longer or
    // shorter.
    QTest::newRow("new file") << "new" << 0;
    QTest::newRow("replaced file") << "replaced" << 100;
    QTest::newRow("in place over a shorter file") << "linked" << 100;
    QTest::newRow("in place over a longer file") << "linked" << 16 * 1024 * 1024;
}

void ProductDocumentTest::largeDocumentIsSavedAsSerializeWritesIt()
{
    QFETCH(QString, target);
    QFETCH(int, oldSize);

    QString xml = QStringLiteral("<Produkt>");
    for (int i = 0; i < 30000; ++i) {
        xml += QStringLiteral("<Group InfoName=\"Grupa %1\" InfoValue=\"\"><Text>Czy skład podano "
                              "w kolejności malejącej masy? %1</Text><Question Answer=\"NO\">"
                              "<Text>Pytanie żółte</Text></Question></Group>")
                   .arg(i);
    }
    xml += QStringLiteral("</Produkt>");
    ProductDocument document;
    loadText(document, xml);
    const QByteArray expected = document.serialize();
    QVERIFY(expected.size() > 2 * 1024 * 1024);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("produkt.etk"));
    const QString link = dir.filePath(QStringLiteral("kopia.etk"));
    if (target != QLatin1String("new"))
        QVERIFY(writeBytes(path, QByteArray(oldSize, 'x')));
    if (target == QLatin1String("linked"))
        QCOMPARE(
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    struct stat before = {};
    ::stat(QFile::encodeName(path).constData(), &before);

    document.save(path);

    QCOMPARE(readBytes(path), expected);
    if (target == QLatin1String("linked")) {
        QCOMPARE(readBytes(link), expected);
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
        target == QLatin1String("linked") ? 2 : 1);
}

void ProductDocumentTest::writeHandsOverWhatSerializeGivesInPieces_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("copies");
    QTest::newRow("UTF-8, many pieces") << QStringLiteral("product.xml") << 2000;
    QTest::newRow("windows-1250, made whole") << QStringLiteral("product-windows-1250.xml") << 1;
}

void ProductDocumentTest::writeHandsOverWhatSerializeGivesInPieces()
{
    QFETCH(QString, file);
    QFETCH(int, copies);

    ProductDocument document;
    document.load(dataPath(file));
    // Copies of the first group make the document as long as wanted.
    const XmlNode root = document.documentElement();
    for (int i = 1; i < copies; ++i) {
        xmlNode *copy = xmlCopyNode(root.firstChild().raw(), 1);
        QVERIFY(copy);
        xmlAddChild(root.raw(), copy);
    }
    const QByteArray expected = document.serialize();

    QByteArray pieces;
    int count = 0;
    QVERIFY(document.write([&](QByteArrayView piece) {
        pieces += piece;
        ++count;
        return true;
    }));
    QCOMPARE(pieces, expected);
    QVERIFY(copies == 1 || count > 10);

    int calls = 0;
    QVERIFY(!document.write([&](QByteArrayView) { return ++calls > 1000; }));
    QCOMPARE(calls, 1);
}

QTEST_GUILESS_MAIN(ProductDocumentTest)
#include "tst_productdocument.moc"
