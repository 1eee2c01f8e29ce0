#include "pages/Pages.h"

#include "base/AppError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace etikora;

Q_DECLARE_METATYPE(NumberingContext)
Q_DECLARE_METATYPE(TextEncoding)

namespace {

const QString kAppDir = QStringLiteral("/prog/");

// A product with one group holding one question; the question's element is
// written by each test.
QByteArray productXml(const QString &groupText, const QString &question)
{
    return (QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><Product><Group InfoName=''>"
                           "<Text>")
        + groupText + QStringLiteral("</Text>") + question + QStringLiteral("</Group></Product>"))
        .toUtf8();
}

XmlNode firstQuestion(const ProductDocument &document)
{
    return document.documentElement()
        .firstChildElement(QStringLiteral("Group"))
        .firstChildElement(QStringLiteral("Question"));
}

// The names of the element children of node, in document order.
QStringList elementNames(const XmlNode &node)
{
    QStringList names;
    for (XmlNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            names.append(child.nodeName());
    }
    return names;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class PagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answeredQuestionPage();
    void itemPageBody_data();
    void itemPageBody();
    void foreignAnswerAddsNoElement_data();
    void foreignAnswerAddsNoElement();
    void loadHeadHtml_data();
    void loadHeadHtml();
    void missingHeadHtmlNamesThePath();
    void pageBytesFollowTheHeadEncoding_data();
    void pageBytesFollowTheHeadEncoding();
    void buildPageUsesTheGivenBodyTag();
    void startPageKeepsItsLinesUnchanged();
    void itemPageOfTwentyLines();
    void questionOfOneHundredThousandLinesKeepsEveryLine();
};

void PagesTest::answeredQuestionPage()
{
    ProductDocument document;
    document.loadFromBytes(
        productXml(QStringLiteral("Labelling of the name"),
            QStringLiteral("<Question Answer='YES'><Text>Is the name given?</Text>"
                           "<AnsYES>Check the font size.</AnsYES></Question>")),
        QStringLiteral("example.etk"));
    const Page head { { QStringLiteral("<html>"), QStringLiteral("<head></head>") },
        TextEncoding::Utf8 };
    QStringList listCloseTags;
    ItemPageBuilder builder(listCloseTags, kAppDir);

    // The third question of the fifth group.
    const ItemPageBuilder::Result result
        = builder.build(firstQuestion(document), NumberingContext { 2, 1, 4 });
    const Page page = buildPage(head, result.body);

    const QStringList expected { QStringLiteral("<html>"), QStringLiteral("<head></head>"),
        QStringLiteral("<body>"), QString(), QStringLiteral("<ol class='group' start='5'>"),
        QStringLiteral("  <li>Labelling of the name</li>"), QStringLiteral("</ol>"),
        QStringLiteral("<hr/>"), QStringLiteral("<ol class='question ol1' start='3'>"),
        QStringLiteral("  <li>Is the name given?</li>"), QStringLiteral("</ol>"),
        QStringLiteral("<hr/>"), QStringLiteral("<p>Wybrano odpowiedź: <b>TAK</b></p>"),
        QStringLiteral("<table class='answer'><tr><td class='answer'>"),
        QStringLiteral("<p>Check the font size.</p>"), QStringLiteral("</td></tr></table>"),
        QString(), QStringLiteral("</body>"), QStringLiteral("</html>") };
    QCOMPARE(page.lines, expected);
    QCOMPARE(page.encoding, TextEncoding::Utf8);
    QCOMPARE(result.answer, QStringLiteral("YES"));
    QVERIFY(listCloseTags.isEmpty());
}

void PagesTest::itemPageBody_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("groupPage");
    QTest::addColumn<QStringList>("expectedBody");
    QTest::addColumn<QString>("expectedAnswer");

    const QStringList header { QStringLiteral("<ol class='group' start='5'>"),
        QStringLiteral("  <li>Labelling of the name</li>"), QStringLiteral("</ol>"),
        QStringLiteral("<hr/>") };
    const QStringList questionLines { QStringLiteral("<ol class='question ol1' start='3'>"),
        QStringLiteral("  <li>Is the name given?</li>"), QStringLiteral("</ol>") };
    const QString tak = QStringLiteral("<p>Wybrano odpowiedź: <b>TAK</b></p>");
    const QString nie = QStringLiteral("<p>Wybrano odpowiedź: <b>NIE</b></p>");
    const QString rule = QStringLiteral("<hr/>");
    const QString tableOpen = QStringLiteral("<table class='answer'><tr><td class='answer'>");
    const QString tableClose = QStringLiteral("</td></tr></table>");

    QTest::newRow("group page has the group text alone")
        << QStringLiteral("<Question Answer='YES'><Text>Is the name given?</Text>"
                          "<AnsYES>Remark</AnsYES></Question>")
        << true << header.mid(0, 3) << QString();
    QTest::newRow("unanswered question has no answer block")
        << QStringLiteral("<Question Answer=''><Text>Is the name given?</Text>"
                          "<AnsYES>Remark</AnsYES></Question>")
        << false << header + questionLines << QString();
    QTest::newRow("missing answer attribute reads as unanswered")
        << QStringLiteral("<Question><Text>Is the name given?</Text></Question>") << false
        << header + questionLines << QString();
    QTest::newRow("a question to reassess says so until it is answered") << QStringLiteral(
        "<Question Answer='' Reassess='1'><Text>Is the name given?</Text>"
        "</Question>") << false
                                                                         << header + questionLines
            + QStringList { QStringLiteral(
                "<p class='reassess'><b>Do ponownej oceny:</b> pytanie zmieniło się od wydania "
                "kwestionariusza, z którego przeniesiono odpowiedzi; poprzednia odpowiedź nie "
                "została przeniesiona.</p>") } << QString();
    QTest::newRow("an answered question to reassess shows its answer alone")
        << QStringLiteral("<Question Answer='NO' Reassess='1'><Text>Is the name given?</Text>"
                          "</Question>")
        << false << header + questionLines + QStringList { rule, nie } << QStringLiteral("NO");
    QTest::newRow("answer without a remark ends with the choice line")
        << QStringLiteral("<Question Answer='NO'><Text>Is the name given?</Text>"
                          "<AnsYES>Remark</AnsYES></Question>")
        << false << header + questionLines + QStringList { rule, nie } << QStringLiteral("NO");
    QTest::newRow("empty remark element gives no table")
        << QStringLiteral("<Question Answer='YES'><Text>Is the name given?</Text>"
                          "<AnsYES/></Question>")
        << false << header + questionLines + QStringList { rule, tak } << QStringLiteral("YES");
    QTest::newRow("any answer but YES shows NIE")
        << QStringLiteral("<Question Answer='yes'><Text>Is the name given?</Text>"
                          "<AnsYES>Remark</AnsYES><Ansyes>odd</Ansyes></Question>")
        << false
        << header + questionLines
            + QStringList { rule, nie, tableOpen, QStringLiteral("<p>odd</p>"), tableClose }
        << QStringLiteral("yes");
    QTest::newRow("empty question text leaves header and answer block")
        << QStringLiteral("<Question Answer='NO'><AnsNO>Fix it.</AnsNO></Question>") << false
        << header
            + QStringList { rule, nie, tableOpen, QStringLiteral("<p>Fix it.</p>"), tableClose }
        << QStringLiteral("NO");
    QTest::newRow("remark is rendered without the pre-pass") << QStringLiteral(
        "<Question Answer='NO'><Text>Is the name given?</Text>"
        "<AnsNO>Fix:\n- plain\n  - listed [P1]</AnsNO></Question>")
                                                             << false
                                                             << header + questionLines
            + QStringList { rule, nie, tableOpen, QStringLiteral("<p>Fix:</p>"),
                  QStringLiteral("<p>- plain</p>"), QStringLiteral("<ol class='ol2'>"),
                  QStringLiteral("  <li>listed <a href='#P1'class='przypis'>1</a></li>"),
                  QStringLiteral("</ol>"), tableClose } << QStringLiteral("NO");
}

void PagesTest::itemPageBody()
{
    QFETCH(QString, question);
    QFETCH(bool, groupPage);
    QFETCH(QStringList, expectedBody);
    QFETCH(QString, expectedAnswer);

    ProductDocument document;
    document.loadFromBytes(
        productXml(QStringLiteral("Labelling of the name"), question), QStringLiteral("row.etk"));
    QStringList listCloseTags;
    ItemPageBuilder builder(listCloseTags, kAppDir);

    const ItemPageBuilder::Result result = groupPage
        ? builder.build(document.documentElement().firstChildElement(QStringLiteral("Group")),
            NumberingContext { 4, 0, 0 })
        : builder.build(firstQuestion(document), NumberingContext { 2, 1, 4 });

    QCOMPARE(result.body, expectedBody);
    QCOMPARE(result.answer, expectedAnswer);
    QVERIFY(listCloseTags.isEmpty());
}

void PagesTest::foreignAnswerAddsNoElement_data()
{
    QTest::addColumn<QString>("answer");

    QTest::newRow("blank inside") << QStringLiteral("a b");
    QTest::newRow("no-break space") << QStringLiteral("&#xA0;");
    QTest::newRow("less-than sign") << QStringLiteral("&lt;");
    QTest::newRow("a name of its own") << QStringLiteral("yes");
}

void PagesTest::foreignAnswerAddsNoElement()
{
    // An answer the application never gives came from a file edited by hand:
    // showing its page must not leave an element that the next save writes
    // and the next load rejects.
    QFETCH(QString, answer);
    ProductDocument document;
    document.loadFromBytes(
        productXml(QStringLiteral("G"),
            QStringLiteral("<Question Answer='%1'><Text>Q</Text></Question>").arg(answer)),
        QStringLiteral("foreign.etk"));
    const XmlNode question = firstQuestion(document);
    QStringList listCloseTags;
    ItemPageBuilder builder(listCloseTags, kAppDir);

    const ItemPageBuilder::Result result = builder.build(question, NumberingContext { 0, 1, 0 });

    QVERIFY(result.body.contains(QStringLiteral("<p>Wybrano odpowiedź: <b>NIE</b></p>")));
    QCOMPARE(elementNames(question), QStringList { QStringLiteral("Text") });
    ProductDocument reloaded;
    reloaded.loadFromBytes(document.serialize(), QStringLiteral("saved.etk"));
    QCOMPARE(firstQuestion(reloaded).attributeText(QStringLiteral("Answer")),
        question.attributeText(QStringLiteral("Answer")));
}

void PagesTest::loadHeadHtml_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<TextEncoding>("expectedEncoding");

    QTest::newRow("only the first placeholder is replaced")
        << QByteArray("<html>\r\n<link href='<appdir>style.css'>\r\n<img src='<appdir>x.png'>\r\n")
        << QStringList { QStringLiteral("<html>"), QStringLiteral("<link href='/prog/style.css'>"),
               QStringLiteral("<img src='<appdir>x.png'>") }
        << TextEncoding::System;
    QTest::newRow("placeholder match is case-sensitive")
        << QByteArray("<APPDIR>a\n<AppDir>b\nc<appdir>")
        << QStringList { QStringLiteral("<APPDIR>a"), QStringLiteral("<AppDir>b"),
               QStringLiteral("c/prog/") }
        << TextEncoding::System;
    QTest::newRow("no placeholder leaves the lines as read")
        << QByteArray("<html>\r<head>\n\n</head>")
        << QStringList { QStringLiteral("<html>"), QStringLiteral("<head>"), QString(),
               QStringLiteral("</head>") }
        << TextEncoding::System;
    QTest::newRow("UTF-8 mark is remembered")
        << QByteArray("\xEF\xBB\xBF<title>Etykieta \xC5\xBA</title>\r\n")
        << QStringList { QStringLiteral("<title>Etykieta ź</title>") } << TextEncoding::Utf8;
    QTest::newRow("UTF-16 little-endian mark is remembered")
        << QByteArray("\xFF\xFE<\0a\0>\0\r\0\n\0", 12) << QStringList { QStringLiteral("<a>") }
        << TextEncoding::Utf16LE;
}

void PagesTest::loadHeadHtml()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expectedLines);
    QFETCH(TextEncoding, expectedEncoding);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString appDir = root.path() + QLatin1Char('/');
    QVERIFY(writeFile(appDir + QStringLiteral("Head.html"), bytes));

    const FileResult<Page> read = ::loadHeadHtml(appDir);
    QVERIFY2(read, qPrintable(read.error()));
    const Page &head = read.value();
    QStringList expected = expectedLines;
    expected.replaceInStrings(QStringLiteral("/prog/"), appDir);
    QCOMPARE(head.lines, expected);
    QCOMPARE(head.encoding, expectedEncoding);
}

void PagesTest::missingHeadHtmlNamesThePath()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString appDir = root.path() + QLatin1Char('/');
    const FileResult<Page> read = ::loadHeadHtml(appDir);
    QVERIFY2(!read, "a missing Head.html was read");
    QVERIFY2(read.error().contains(appDir + QStringLiteral("Head.html")), qPrintable(read.error()));
}

void PagesTest::pageBytesFollowTheHeadEncoding_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("expectedBytes");
    QTest::addColumn<QByteArray>("expectedCharset");

    QTest::newRow("UTF-8 starts with its mark")
        << TextEncoding::Utf8 << QByteArray("\xEF\xBB\xBFh\xC5\xBA\r\nb\r\n")
        << QByteArray("utf-8");
    QTest::newRow("UTF-16 little-endian")
        << TextEncoding::Utf16LE << QByteArray("\xFF\xFEh\0\x7A\x01\r\0\n\0b\0\r\0\n\0", 16)
        << QByteArray("utf-16le");
    QTest::newRow("UTF-16 big-endian")
        << TextEncoding::Utf16BE << QByteArray("\xFE\xFF\0h\x01\x7A\0\r\0\n\0b\0\r\0\n", 16)
        << QByteArray("utf-16be");
}

void PagesTest::pageBytesFollowTheHeadEncoding()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, expectedBytes);
    QFETCH(QByteArray, expectedCharset);

    const Page page { { QStringLiteral("hź"), QStringLiteral("b") }, encoding };
    QCOMPARE(pageBytes(page), expectedBytes);
    const PageContent content = pageContentOf(page);
    QCOMPARE(content.bytes, expectedBytes);
    QCOMPARE(content.charset, expectedCharset);
}

void PagesTest::buildPageUsesTheGivenBodyTag()
{
    const Page head { { QStringLiteral("<html><head></head>") }, TextEncoding::Utf16BE };

    const Page page
        = buildPage(head, { QStringLiteral("x") }, QStringLiteral("<body class='przypis'>"));
    QCOMPARE(page.lines,
        (QStringList { QStringLiteral("<html><head></head>"),
            QStringLiteral("<body class='przypis'>"), QString(), QStringLiteral("x"), QString(),
            QStringLiteral("</body>"), QStringLiteral("</html>") }));
    QCOMPARE(page.encoding, TextEncoding::Utf16BE);
    QCOMPARE(head.lines.size(), 1);
}

void PagesTest::startPageKeepsItsLinesUnchanged()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString appDir = root.path() + QLatin1Char('/');
    QVERIFY(writeFile(appDir + QStringLiteral("StartPage.html"),
        "<h1>Witaj</h1>\r\n  - not a list [P1]\r\n<img src='<appdir>x.png'>\r\n"));
    const Page head { { QStringLiteral("<html>") }, TextEncoding::Utf8 };

    const FileResult<Page> read = buildStartPage(head, appDir);
    QVERIFY2(read, qPrintable(read.error()));
    const Page &page = read.value();
    QCOMPARE(page.lines,
        (QStringList { QStringLiteral("<html>"), QStringLiteral("<body>"), QString(),
            QStringLiteral("<h1>Witaj</h1>"), QStringLiteral("  - not a list [P1]"),
            QStringLiteral("<img src='<appdir>x.png'>"), QString(), QStringLiteral("</body>"),
            QStringLiteral("</html>") }));
    QCOMPARE(page.encoding, TextEncoding::Utf8);
}

void PagesTest::itemPageOfTwentyLines()
{
    QString text = QStringLiteral("Is the name given on the label [P1]?");
    for (int i = 1; i < 20; ++i) {
        text += i % 3 == 0 ? QStringLiteral("\n  - detail %1 [G:pic.png]").arg(i)
                           : QStringLiteral("\n- point %1 [D:doc.pdf|document]").arg(i);
    }
    ProductDocument document;
    document.loadFromBytes(productXml(QStringLiteral("Group"),
                               QStringLiteral("<Question Answer='YES'><Text>") + text
                                   + QStringLiteral("</Text><AnsYES>Ok.</AnsYES>"
                                                    "</Question>")),
        QStringLiteral("bench.etk"));
    const XmlNode question = firstQuestion(document);
    QStringList listCloseTags;
    ItemPageBuilder builder(listCloseTags, kAppDir);
    const Page head { { QStringLiteral("<html>") }, TextEncoding::Utf8 };

    QByteArray bytes;
    QBENCHMARK
    {
        bytes = pageBytes(
            buildPage(head, builder.build(question, NumberingContext { 0, 1, 0 }).body));
    }
    QVERIFY(bytes.contains("<a href='#D:doc.pdf'>document</a>"));
}

void PagesTest::questionOfOneHundredThousandLinesKeepsEveryLine()
{
    // Plain lines, list lines rising and falling, and tokens, over and over.
    constexpr int Lines = 100000;
    QString text;
    for (int i = 0; i < Lines; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        switch (i % 4) {
        case 0:
            text += QStringLiteral("linia %1 [P1]").arg(i);
            break;
        case 1:
            text += QStringLiteral("- punkt %1").arg(i);
            break;
        case 2:
            text += QStringLiteral("  - podpunkt %1 [G:x.png]").arg(i);
            break;
        default:
            text += QStringLiteral("<script>alert(%1)</script>").arg(i);
            break;
        }
    }
    ProductDocument document;
    document.loadFromBytes(productXml(QStringLiteral("Grupa"),
                               QStringLiteral("<Question Answer=''><Text>") + text.toHtmlEscaped()
                                   + QStringLiteral("</Text></Question>")),
        QStringLiteral("długi.etk"));
    QStringList listCloseTags;
    ItemPageBuilder builder(listCloseTags, kAppDir);

    const ItemPageBuilder::Result result
        = builder.build(firstQuestion(document), NumberingContext { 0, 1, 0 });

    const QString body = result.body.join(QLatin1Char('\n'));
    for (const int i : { 0, 1, 2, 3, Lines / 2, Lines - 2, Lines - 1 })
        QVERIFY2(body.contains(QStringLiteral(" %1").arg(i))
                || body.contains(QStringLiteral("(%1)").arg(i)),
            qPrintable(QString::number(i)));
    QCOMPARE(body.count(QStringLiteral("punkt ")), Lines / 2);
    QCOMPARE(body.count(QStringLiteral("<script>alert(")), Lines / 4);
    QCOMPARE(body.count(QStringLiteral("class='przypis'")), Lines / 4);
    QVERIFY(listCloseTags.isEmpty());
}

QTEST_GUILESS_MAIN(PagesTest)
#include "tst_pages.moc"
