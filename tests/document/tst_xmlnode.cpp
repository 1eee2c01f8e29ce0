// XmlNode: the child list, names, texts and attributes of a loaded document,
// and what adding to it does.

#include "base/AppError.h"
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

#include <libxml/tree.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace etikora;
using namespace etikora::testing;

class XmlNodeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void childListCountsEveryKeptNodeKind();
    void whitespaceOnlyTextIsDroppedButCdataKept();
    void ensureChildElementFindsFirstElementOfThatName();
    void ensureChildElementAppendsMissingElementOnce();
    void ensureChildElementResolvesNamespaceOfItsPlace();
    void childText_data();
    void childText();
    void text_data();
    void text();
    void attributeTellsAbsentFromEmpty();
    void setAttributeCreatesOverwritesAndKeepsEmptyValue();
    void setTextReplacesContentAndSurvivesReload_data();
    void setTextReplacesContentAndSurvivesReload();
    void nodeNameParentAndLine();
    void nodeKeepsDocumentAliveAfterReloadAndClose();
};

void XmlNodeTest::childListCountsEveryKeptNodeKind()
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

void XmlNodeTest::whitespaceOnlyTextIsDroppedButCdataKept()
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

void XmlNodeTest::ensureChildElementFindsFirstElementOfThatName()
{
    ProductDocument document;
    loadText(document,
        QStringLiteral("<Q><?AnsYES pi?><ansyes/><AnsYES>pierwszy</AnsYES>"
                       "<AnsYES>drugi</AnsYES></Q>"));
    XmlNode question = document.documentElement();

    const XmlNode remark = question.ensureChildElement(QStringLiteral("AnsYES"));
    QCOMPARE(remark, question.child(2));
    QCOMPARE(remark.text(), QStringLiteral("pierwszy"));
    QCOMPARE(question.childCount(), 4);
}

void XmlNodeTest::ensureChildElementAppendsMissingElementOnce()
{
    ProductDocument document;
    loadText(document, QString::fromUtf8(SmallProduct));
    XmlNode question = document.documentElement().child(0).child(1);
    QCOMPARE(question.nodeName(), QStringLiteral("Question"));

    const XmlNode created = question.ensureChildElement(QStringLiteral("AnsYES"));
    QVERIFY(created.isElement());
    QCOMPARE(created.nodeName(), QStringLiteral("AnsYES"));
    QCOMPARE(created.parent(), question);
    QCOMPARE(question.childCount(), 2);
    QCOMPARE(question.child(1), created);
    QCOMPARE(created.childCount(), 0);
    QCOMPARE(::nodeText(created), QString());

    QCOMPARE(question.ensureChildElement(QStringLiteral("AnsYES")), created);
    QCOMPARE(question.childCount(), 2);

    // The writer puts the new element on its own line, indented by level.
    const QByteArray written = document.serialize();
    QVERIFY2(written.contains("      <Text>Pytanie</Text>\n      <AnsYES/>\n    </Question>\n"),
        written.constData());
}

void XmlNodeTest::ensureChildElementResolvesNamespaceOfItsPlace()
{
    ProductDocument document;
    loadText(document,
        QStringLiteral("<Produkt xmlns=\"urn:p\" xmlns:x=\"urn:x\">"
                       "<Question><Text>t</Text></Question>"
                       "<x:Inny/></Produkt>"));
    const XmlNode root = document.documentElement();
    XmlNode question = root.child(0);

    const XmlNode remark = question.ensureChildElement(QStringLiteral("AnsNO"));
    QVERIFY(remark.raw()->ns);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(remark.raw()->ns->href)), "urn:p");

    const XmlNode prefixed = root.child(1).ensureChildElement(QStringLiteral("x:Uwaga"));
    QCOMPARE(prefixed.nodeName(), QStringLiteral("x:Uwaga"));
    QCOMPARE(root.child(1).ensureChildElement(QStringLiteral("x:Uwaga")), prefixed);

    // Reloading the written file gives the same names in the same namespaces
    // (the first line differs: the written file gained a declaration).
    const QStringList before = outline(document).mid(1);
    ProductDocument reloaded;
    reloaded.loadFromBytes(document.serialize(), QStringLiteral("zapisany.xml"));
    QCOMPARE(outline(reloaded).mid(1), before);
}

void XmlNodeTest::childText_data()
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

void XmlNodeTest::childText()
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

void XmlNodeTest::text_data()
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

void XmlNodeTest::text()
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

void XmlNodeTest::attributeTellsAbsentFromEmpty()
{
    ProductDocument document;
    loadText(document,
        QStringLiteral("<Question Answer=\"\" InfoValue=\"a&amp;b&#10;c\" x:Answer=\"NO\" "
                       "xmlns:x=\"urn:x\"/>"));
    XmlNode question = document.documentElement();

    QCOMPARE(question.attribute(QStringLiteral("Answer")), std::optional<QString>(QString()));
    QCOMPARE(question.attribute(QStringLiteral("InfoValue")),
        std::optional<QString>(QStringLiteral("a&b\nc")));
    QCOMPARE(question.attribute(QStringLiteral("x:Answer")),
        std::optional<QString>(QStringLiteral("NO")));
    QCOMPARE(question.attribute(QStringLiteral("InfoName")), std::nullopt);
    QCOMPARE(question.attribute(QStringLiteral("answer")), std::nullopt);

    QCOMPARE(question.attributeText(QStringLiteral("InfoName")), QString());
    QCOMPARE(question.attributeText(QStringLiteral("x:Answer")), QStringLiteral("NO"));

    // A name in ASCII finds the same.
    for (const char *name : { "Answer", "InfoValue", "x:Answer", "InfoName", "answer", "x:" }) {
        QCOMPARE(question.attribute(QLatin1StringView(name)),
            question.attribute(QString::fromLatin1(name)));
    }
}

void XmlNodeTest::setAttributeCreatesOverwritesAndKeepsEmptyValue()
{
    ProductDocument document;
    loadText(document, QStringLiteral("<Question Answer=\"YES\"/>"));
    XmlNode question = document.documentElement();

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

void XmlNodeTest::setTextReplacesContentAndSurvivesReload_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString empty = QStringLiteral("<Note/>");
    QTest::newRow("markup and entities as text")
        << empty << QStringLiteral("<b>\"0,8 mm\" & 'Ż'</b> &amp; &lt;")
        << QStringLiteral("<b>\"0,8 mm\" & 'Ż'</b> &amp; &lt;");
    QTest::newRow("lines apart by CR LF")
        << empty << QStringLiteral("zmierzono\r\n0,8 mm") << QStringLiteral("zmierzono\r\n0,8 mm");
    QTest::newRow("character XML cannot hold") << empty
                                               << QStringLiteral("a\x01"
                                                                 "b")
                                               << QStringLiteral("ab");
    QTest::newRow("text in place of text")
        << QStringLiteral("<Note>stara</Note>") << QStringLiteral("nowa") << QStringLiteral("nowa");
    QTest::newRow("text in place of a child element")
        << QStringLiteral("<Note><b>stara</b><!-- x --></Note>") << QStringLiteral("nowa")
        << QStringLiteral("nowa");
    QTest::newRow("empty text empties")
        << QStringLiteral("<Note>stara</Note>") << QString() << QString();
}

void XmlNodeTest::setTextReplacesContentAndSurvivesReload()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    ProductDocument document;
    loadText(document, QStringLiteral("<Question>%1</Question>").arg(before));
    XmlNode note = document.documentElement().firstChildElement(QStringLiteral("Note"));
    note.setText(text);
    QCOMPARE(note.text(), expected);

    ProductDocument reloaded;
    reloaded.loadFromBytes(document.serialize(), QStringLiteral("zapisany.xml"));
    const XmlNode again = reloaded.documentElement().firstChildElement(QStringLiteral("Note"));
    QVERIFY(again);
    QCOMPARE(again.text(), expected);
}

void XmlNodeTest::nodeNameParentAndLine()
{
    ProductDocument document;
    loadText(document,
        QStringLiteral("<?xml version=\"1.0\"?>\n<p:Produkt xmlns:p=\"urn:p\">\n"
                       "  <Group>\n    <Question/>\n  </Group>\n</p:Produkt>\n"));
    XmlNode root = document.documentElement();
    const XmlNode group = root.child(0);
    XmlNode question = group.child(0);

    QCOMPARE(root.nodeName(), QStringLiteral("p:Produkt"));
    QCOMPARE(question.nodeName(), QStringLiteral("Question"));
    QVERIFY(root.isElementNamed(QLatin1StringView("p:Produkt")));
    QVERIFY(!root.isElementNamed(QLatin1StringView("Produkt")));
    QVERIFY(!root.isElementNamed(QLatin1StringView("p:")));
    QVERIFY(question.isElementNamed(QLatin1StringView("Question")));
    QVERIFY(!question.isElementNamed(QLatin1StringView("Questio")));
    QVERIFY(!XmlNode().isElementNamed(QLatin1StringView("Question")));
    QCOMPARE(question.parent(), group);
    QCOMPARE(group.parent(), root);
    QVERIFY(root.parent().isNull());
    QCOMPARE(root.line(), 2);
    QCOMPARE(question.line(), 4);
    QCOMPARE(XmlNode().nodeName(), QString());
    QVERIFY(XmlNode().parent().isNull());
}

void XmlNodeTest::nodeKeepsDocumentAliveAfterReloadAndClose()
{
    ProductDocument document;
    loadText(document, QString::fromUtf8(SmallProduct));
    XmlNode oldQuestion = document.documentElement().child(0).child(1);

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

QTEST_GUILESS_MAIN(XmlNodeTest)
#include "tst_xmlnode.moc"
