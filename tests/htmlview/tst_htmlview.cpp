#include "base/TextFile.h"
#include "common/WebEngineTestMain.h"
#include "htmlview/FrameGate.h"
#include "htmlview/HtmlView.h"
#include "htmlview/HtmlViewPage.h"
#include "htmlview/PageBody.h"
#include "htmlview/PageSchemeHandler.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <tuple>

using namespace etikora;

namespace {

const QString polishLetters = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");

// The bytes of a page as the application hands them over: the encoding's
// byte-order mark, then the text.
PageContent pageContent(const QString &html, QStringConverter::Encoding encoding, bool withMark)
{
    QStringEncoder encoder(
        encoding, withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    // The charset label is the application's own, as pages are handed over.
    TextEncoding textEncoding = TextEncoding::System;
    if (encoding == QStringConverter::Utf8)
        textEncoding = TextEncoding::Utf8;
    else if (encoding == QStringConverter::Utf16LE)
        textEncoding = TextEncoding::Utf16LE;
    else if (encoding == QStringConverter::Utf16BE)
        textEncoding = TextEncoding::Utf16BE;
    return PageContent { encoder.encode(html), charsetName(textEncoding) };
}

PageContent utf8Page(const QString &body, const QString &head = QString(),
    const QString &bodyTag = QStringLiteral("<body>"))
{
    return pageContent(QStringLiteral("<html>\r\n<head>\r\n<meta charset='utf-8'>\r\n%1</head>\r\n"
                                      "%3\r\n%2\r\n</body>\r\n</html>\r\n")
                           .arg(head, body, bodyTag),
        QStringConverter::Utf8, true);
}

// Every row of a table of pages twice: shown in a new view, and shown in
// place of another page of the same head.
template <typename AddColumns> void bothWays(const char *name, AddColumns add)
{
    add(QTest::addRow("%s", name)) << false;
    add(QTest::addRow("%s, in place of another page", name)) << true;
}

} // namespace

class HtmlViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void bodyContentIsFoundOnlyBehindARealTag_data();
    void bodyContentIsFoundOnlyBehindARealTag();
    void baseElementGoesToStartOfHead_data();
    void baseElementGoesToStartOfHead();

    void pageTextKeepsPolishLetters_data();
    void pageTextKeepsPolishLetters();
    void picturesAndStyleSheetByFullPathAreFound();
    void pageOverTwoMegabytesShows_data();
    void pageOverTwoMegabytesShows();
    void scriptInPageDoesNotRun_data();
    void scriptInPageDoesNotRun();
    void localFilesLoadOnlyFromThePagesFolder_data();
    void localFilesLoadOnlyFromThePagesFolder();

    void scrollToEndReachesBottomOnceLoaded_data();
    void scrollToEndReachesBottomOnceLoaded();
    void laterPageWinsOverEarlierStillLoading_data();
    void laterPageWinsOverEarlierStillLoading();
    void pageHandedOverDuringALoadShowsOnceItEnds_data();
    void pageHandedOverDuringALoadShowsOnceItEnds();
    void pageOfTheSameHeadTakesTheShownOnesPlace();
    void pageOfAnotherHeadLoadsAsNewDocument_data();
    void pageOfAnotherHeadLoadsAsNewDocument();
    void paintIsReportedAfterEveryPage();
    void widgetChangeBesideASwappedPageIsDrawnWithIt();

    void linkActivationIsReportedAndPageStays_data();
    void linkActivationIsReportedAndPageStays();
    void enterOnFocusedLinkIsReported();
    void linkIsReportedAsWritten_data();
    void linkIsReportedAsWritten();
    void pageInitiatedNavigationIsRefusedUnreported_data();
    void pageInitiatedNavigationIsRefusedUnreported();
    void formIsNotSentOnEnter();
    void newViewHoldsTheEmptyDocument();
    void programsOpenedLaterDoNotInheritTheGlChoice();
    void onlyTheUsersActivationActs_data();
    void onlyTheUsersActivationActs();

    void pageOverTheLimitIsRefusedAndTheNextShows();
    void crashedRendererShowsAnErrorAndTheNextPage();

private:
    // Shows a fresh view of a fixed size and loads a page into it. With
    // inPlace, the view first shows another page of the same head (the
    // content's up to its body) and the page must take that one's place in
    // the same document.
    std::unique_ptr<HtmlView> showPage(const PageContent &content, bool inPlace = false);
    std::unique_ptr<HtmlView> showView();
    bool load(HtmlView &view, const PageContent &content);
    // Marks the document shown, so that sameDocument tells whether a later
    // page came without a new one.
    void markDocument(HtmlView &view);
    bool sameDocument(HtmlView &view);
    QString plainText(const HtmlView &view);
    // Every link the view reports is added to reported and not followed.
    static void reportInto(HtmlView &view, QStringList &reported);
    // Gives the view the keyboard; its engine's input widget, or null when
    // it did not get the focus.
    static QWidget *takeKeyboard(HtmlView &view);
    QVariant evaluate(HtmlView &view, const QString &script);

    QTemporaryDir m_appDir;
    QString m_picturePath;
    // A folder beside the application's, with a picture of its own.
    QTemporaryDir m_outside;
    QString m_outsidePicturePath;
};

void HtmlViewTest::initTestCase()
{
    QVERIFY(m_appDir.isValid());
    QVERIFY(QDir(m_appDir.path()).mkpath(QStringLiteral("img")));
    m_picturePath = m_appDir.filePath(QStringLiteral("img/obraz.png"));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_picturePath));

    QVERIFY(m_outside.isValid());
    m_outsidePicturePath = m_outside.filePath(QStringLiteral("zewnętrzny.png"));
    QVERIFY(picture.save(m_outsidePicturePath));
    QVERIFY(
        QFile::link(m_outsidePicturePath, m_appDir.filePath(QStringLiteral("img/dowiązanie.png"))));
}

std::unique_ptr<HtmlView> HtmlViewTest::showView()
{
    auto view = std::make_unique<HtmlView>();
    view->resize(640, 400);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

bool HtmlViewTest::load(HtmlView &view, const PageContent &content)
{
    QSignalSpy loaded(&view, &HtmlView::pageLoaded);
    view.loadPage(content, QUrl::fromLocalFile(m_appDir.path() + QLatin1Char('/')));
    return loaded.wait(20000) && loaded.size() == 1 && loaded.constFirst().constFirst().toBool();
}

void HtmlViewTest::markDocument(HtmlView &view)
{
    evaluate(view, QStringLiteral("window.testMark = 'oznaczony'"));
}

bool HtmlViewTest::sameDocument(HtmlView &view)
{
    return evaluate(view, QStringLiteral("window.testMark")).toString()
        == QLatin1String("oznaczony");
}

std::unique_ptr<HtmlView> HtmlViewTest::showPage(const PageContent &content, bool inPlace)
{
    auto view = showView();
    if (!view)
        return nullptr;
    if (inPlace) {
        // The page before: the same bytes up to the body, another body.
        QStringDecoder decoder(content.charset.constData());
        const QString text = decoder.decode(content.bytes);
        const qsizetype bodyEnd
            = text.indexOf(QLatin1Char('>'), text.indexOf(QLatin1String("<body")));
        QStringEncoder encoder(content.charset.constData());
        const QByteArray before = encoder.encode(
            text.left(bodyEnd + 1) + QStringLiteral("<p>Poprzednia strona</p></body></html>"));
        const QByteArray mark = content.bytes.startsWith("\xEF\xBB\xBF") ? "\xEF\xBB\xBF"
            : content.bytes.startsWith("\xFF\xFE")                       ? "\xFF\xFE"
                                                                         : "";
        if (!load(*view, PageContent { mark + before, content.charset }))
            return nullptr;
        markDocument(*view);
    }
    // A click sent before the engine has drawn the page can find nothing
    // under it on a slow machine, so the page counts as shown once drawn.
    QSignalSpy painted(view.get(), &HtmlView::pagePainted);
    if (!load(*view, content) || (painted.isEmpty() && !painted.wait(20000)))
        return nullptr;
    if (inPlace && !sameDocument(*view)) {
        qWarning("the page did not take the place of the one before it");
        return nullptr;
    }
    return view;
}

void HtmlViewTest::reportInto(HtmlView &view, QStringList &reported)
{
    QObject::connect(&view, &HtmlView::linkActivated, &view,
        [&reported](const QString &href) { reported << href; });
}

QWidget *HtmlViewTest::takeKeyboard(HtmlView &view)
{
    view.activateWindow();
    view.takeFocus();
    QWidget *target = view.engineView()->focusProxy();
    if (!target)
        return nullptr;
    bool focused = false;
    [&] {
        QTRY_VERIFY(target->hasFocus());
        focused = true;
    }();
    return focused ? target : nullptr;
}

QString HtmlViewTest::plainText(const HtmlView &view)
{
    QString text;
    bool arrived = false;
    view.fetchPlainText([&](const QString &result) {
        text = result;
        arrived = true;
    });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(arrived, 20000); }();
    return text;
}

QVariant HtmlViewTest::evaluate(HtmlView &view, const QString &script)
{
    QVariant value;
    bool arrived = false;
    view.engineView()->page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
            value = result;
            arrived = true;
        });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(arrived, 20000); }();
    return value;
}

void HtmlViewTest::bodyContentIsFoundOnlyBehindARealTag_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("content"); // a null string: no body found

    QTest::newRow("page of ours") << QStringLiteral(
        "<html>\r\n<head><title>T</title><style>p{}</style></head>\r\n<body>\r\n<p>x</p>\r\n"
        "</body>\r\n</html>\r\n") << QStringLiteral("\r\n<p>x</p>\r\n");
    QTest::newRow("tag in capitals, with attributes")
        << QStringLiteral("<HEAD></HEAD><BODY class='a>b' id=x>tekst</BODY>")
        << QStringLiteral("tekst");
    QTest::newRow("the last closing tag counts")
        << QStringLiteral("<body><p>&lt;/body&gt; </body> ż</body>")
        << QStringLiteral("<p>&lt;/body&gt; </body> ż");
    QTest::newRow("a longer name is not the body")
        << QStringLiteral("<bodyguard></bodyguard><body>b</body>") << QStringLiteral("b");
    QTest::newRow("inside a style sheet")
        << QStringLiteral("<style>/* <body> */</style><body>b</body>") << QStringLiteral("b");
    QTest::newRow("in a style sheet left open")
        << QStringLiteral("<style>/* <body> */ p {}<body>b</body></style>") << QString();
    QTest::newRow("in a comment") << QStringLiteral("<!-- <body> --><body>b</body>")
                                  << QStringLiteral("b");
    QTest::newRow("in a comment left open") << QStringLiteral("<!-- <body>b</body>") << QString();
    QTest::newRow("in a title") << QStringLiteral("<title><body>b</body>") << QString();
    QTest::newRow("no closing tag") << QStringLiteral("<body>b") << QString();
    QTest::newRow("start tag not closed") << QStringLiteral("<body class='</body>") << QString();
    QTest::newRow("no body") << QStringLiteral("<p>b</p>") << QString();
}

void HtmlViewTest::bodyContentIsFoundOnlyBehindARealTag()
{
    QFETCH(QString, page);
    QFETCH(QString, content);

    const PageBodyParts parts = findPageBody(page);
    QCOMPARE(parts.isValid(), !content.isNull());
    if (parts.isValid())
        QCOMPARE(page.sliced(parts.contentStart, parts.contentEnd - parts.contentStart), content);
}

void HtmlViewTest::baseElementGoesToStartOfHead_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("expected");

    const QString base = QStringLiteral("<base href=\"file:///app/a%20b/\">");
    QTest::newRow("after the head tag")
        << QStringLiteral("\uFEFF<!DOCTYPE html><html><HEAD><title>t</title></head>")
        << QByteArray("utf-8")
        << QStringLiteral("\uFEFF<!DOCTYPE html><html><HEAD>%1<title>t</title></head>").arg(base);
    QTest::newRow("head tag with attributes, header element skipped")
        << QStringLiteral("<html><header></header><head lang='pl'>x") << QByteArray("utf-8")
        << QStringLiteral("<html><header></header><head lang='pl'>%1x").arg(base);
    QTest::newRow("no head: after the html tag")
        << QStringLiteral("<!doctype html><html lang=pl><p>x") << QByteArray("utf-8")
        << QStringLiteral("<!doctype html><html lang=pl>%1<p>x").arg(base);
    QTest::newRow("doctype only") << QStringLiteral("<!DOCTYPE html>\r\n<p>x")
                                  << QByteArray("utf-8")
                                  << QStringLiteral("<!DOCTYPE html>%1\r\n<p>x").arg(base);
    QTest::newRow("no tags: after the byte-order mark") << QStringLiteral(
        "\uFEFF<p>ż") << QByteArray("utf-8") << QStringLiteral("\uFEFF%1<p>ż").arg(base);
    QTest::newRow("utf-16 little-endian")
        << QStringLiteral("\uFEFF<html><head>ł") << QByteArray("utf-16le")
        << QStringLiteral("\uFEFF<html><head>%1ł").arg(base);
    QTest::newRow("utf-16 big-endian, no tags") << QStringLiteral(
        "\uFEFF<p>ł") << QByteArray("utf-16be") << QStringLiteral("\uFEFF%1<p>ł").arg(base);
}

void HtmlViewTest::baseElementGoesToStartOfHead()
{
    QFETCH(QString, page);
    QFETCH(QByteArray, charset);
    QFETCH(QString, expected);

    const auto encoding = *QStringConverter::encodingForName(charset.constData());
    // The byte-order mark is part of the test strings, so it is encoded as
    // a character rather than added by the encoder.
    QStringEncoder encoder(encoding, QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(page);
    const QByteArray result
        = withBaseElement(bytes, charset, QUrl::fromLocalFile(QStringLiteral("/app/a b/")));

    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    QCOMPARE(QString(decoder.decode(result)), expected);
}

void HtmlViewTest::pageTextKeepsPolishLetters_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("withMark");
    QTest::addColumn<bool>("inPlace");

    bothWays("utf-8 with byte-order mark",
        [](QTestData &row) -> QTestData & { return row << int(QStringConverter::Utf8) << true; });
    bothWays("utf-16 little-endian with byte-order mark", [](QTestData &row) -> QTestData & {
        return row << int(QStringConverter::Utf16LE) << true;
    });
    bothWays("system code page without mark", [](QTestData &row) -> QTestData & {
        return row << int(QStringConverter::System) << false;
    });
}

void HtmlViewTest::pageTextKeepsPolishLetters()
{
    QFETCH(int, encoding);
    QFETCH(bool, withMark);
    QFETCH(bool, inPlace);

    // No charset declaration in the page: the view learns the encoding from
    // the mark or from the type it is handed with.
    const QString html = QStringLiteral("<html>\r\n<head><title>t</title></head>\r\n<body>\r\n"
                                        "<p>Litery: %1</p>\r\n</body>\r\n</html>\r\n")
                             .arg(polishLetters);
    const auto view
        = showPage(pageContent(html, QStringConverter::Encoding(encoding), withMark), inPlace);
    QVERIFY(view);
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("Litery: %1").arg(polishLetters));
}

void HtmlViewTest::picturesAndStyleSheetByFullPathAreFound()
{
    const QString styleSheetPath = m_appDir.filePath(QStringLiteral("styl.css"));
    QFile styleSheet(styleSheetPath);
    QVERIFY(styleSheet.open(QIODevice::WriteOnly));
    styleSheet.write("p { color: rgb(1, 2, 3); }\n");
    styleSheet.close();

    const auto view = showPage(utf8Page(
        QStringLiteral("<p><img src='%1'/> obraz</p>").arg(m_picturePath),
        QStringLiteral("<link rel='stylesheet' type='text/css' href='%1'/>").arg(styleSheetPath)));
    QVERIFY(view);
    QCOMPARE(evaluate(*view, QStringLiteral("document.images[0].naturalWidth")).toInt(), 7);
    QCOMPARE(evaluate(*view, QStringLiteral("getComputedStyle(document.querySelector('p')).color"))
                 .toString(),
        QStringLiteral("rgb(1, 2, 3)"));
}

void HtmlViewTest::pageOverTwoMegabytesShows_data()
{
    QTest::addColumn<bool>("inPlace");
    bothWays("page", [](QTestData &row) -> QTestData & { return row; });
}

void HtmlViewTest::pageOverTwoMegabytesShows()
{
    QFETCH(bool, inPlace);
    QString body;
    const QString paragraph = QStringLiteral("<p>Akapit %1: zażółć gęślą jaźń, "
                                             "treść wypełniająca stronę ponad miarę.</p>\r\n");
    for (int i = 0; body.size() < 2'500'000; ++i)
        body += paragraph.arg(i);
    body += QStringLiteral("<p>Ostatni akapit – koniec.</p>");
    const PageContent content = utf8Page(body);
    QVERIFY(content.bytes.size() > 2 * 1024 * 1024);

    const auto view = showPage(content, inPlace);
    QVERIFY(view);
    QVERIFY(plainText(*view).trimmed().endsWith(QStringLiteral("Ostatni akapit – koniec.")));
}

void HtmlViewTest::scriptInPageDoesNotRun_data()
{
    // Every row would rename the page and rewrite its paragraph if it ran;
    // "{picture}" is a picture that exists, "brak.png" one that does not.
    const QString act = QStringLiteral("document.title = 'skrypt';"
                                       "document.getElementById('t').textContent = 'skrypt';");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("inPlace");
    const std::pair<const char *, QString> rows[] = {
        { "script element", QStringLiteral("<script>%1</script>").arg(act) },
        { "onerror of a missing picture",
            QStringLiteral("<img src='brak.png' onerror=\"%1\"/>").arg(act) },
        { "onload of a picture", QStringLiteral("<img src='{picture}' onload=\"%1\"/>").arg(act) },
        { "onload of an svg", QStringLiteral("<svg onload=\"%1\"></svg>").arg(act) },
        { "javascript address of a frame",
            QStringLiteral("<iframe src=\"javascript:parent.%1\"></iframe>").arg(act) },
        { "autofocus handler", QStringLiteral("<input autofocus onfocus=\"%1\"/>").arg(act) },
    };
    for (const auto &[name, markup] : rows)
        bothWays(name, [&](QTestData &row) -> QTestData & { return row << markup; });
}

void HtmlViewTest::scriptInPageDoesNotRun()
{
    QFETCH(QString, markup);
    QFETCH(bool, inPlace);
    markup.replace(QLatin1String("{picture}"), m_picturePath);

    const auto view = showPage(utf8Page(QStringLiteral("<p id='t'>bez zmian</p>\r\n") + markup,
                                   QStringLiteral("<title>strona</title>")),
        inPlace);
    QVERIFY(view);
    QTest::qWait(200);
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("bez zmian"));
    QCOMPARE(view->engineView()->title(), QStringLiteral("strona"));
}

void HtmlViewTest::localFilesLoadOnlyFromThePagesFolder_data()
{
    // The pages' folder is the application folder; "{outside}" is the path
    // of a folder beside it.
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("inPlace");
    const std::tuple<const char *, QString, int> rows[] = {
        { "picture in the folder by full path", QStringLiteral("{app}/img/obraz.png"), 7 },
        { "picture in the folder by relative path", QStringLiteral("img/obraz.png"), 7 },
        { "file outside by full path", QStringLiteral("{outside}/zewnętrzny.png"), 0 },
        { "file outside by file address", QStringLiteral("file://{outside}/zewnętrzny.png"), 0 },
        { "climbing out of the picture folder",
            QStringLiteral("{app}/img/../../../../../../../../..{outside}/zewnętrzny.png"), 0 },
        { "link inside pointing outside", QStringLiteral("img/dowiązanie.png"), 0 },
    };
    for (const auto &[name, source, width] : rows)
        bothWays(name, [&](QTestData &row) -> QTestData & { return row << source << width; });
}

void HtmlViewTest::localFilesLoadOnlyFromThePagesFolder()
{
    QFETCH(QString, source);
    QFETCH(int, width);
    QFETCH(bool, inPlace);
    source.replace(QLatin1String("{app}"), m_appDir.path());
    source.replace(QLatin1String("{outside}"), m_outside.path());

    const auto view = showPage(utf8Page(QStringLiteral("<img src='%1'/>").arg(source)), inPlace);
    QVERIFY(view);
    QCOMPARE(evaluate(*view, QStringLiteral("document.images[0].complete")).toBool(), true);
    QCOMPARE(evaluate(*view, QStringLiteral("document.images[0].naturalWidth")).toInt(), width);
}

void HtmlViewTest::scrollToEndReachesBottomOnceLoaded_data()
{
    QTest::addColumn<bool>("inPlace");
    bothWays("page", [](QTestData &row) -> QTestData & { return row; });
}

void HtmlViewTest::scrollToEndReachesBottomOnceLoaded()
{
    QFETCH(bool, inPlace);
    auto view = showView();
    QVERIFY(view);

    QString body;
    for (int i = 1; i <= 300; ++i)
        body += QStringLiteral("<p>Wiersz %1</p>\r\n").arg(i);
    if (inPlace) {
        // A page before it, of the same head, with a picture that makes the
        // new page taller once it has loaded.
        QVERIFY(load(*view, utf8Page(QStringLiteral("<p>Poprzednia</p>"))));
        markDocument(*view);
        body += QStringLiteral("<img src='%1' width='50' height='900'/>").arg(m_picturePath);
    }
    QSignalSpy scrolled(view.get(), &HtmlView::scrolledToEnd);
    // Asked for before the page has loaded: the scroll waits for the load.
    view->loadPage(utf8Page(body), QUrl::fromLocalFile(m_appDir.path() + QLatin1Char('/')));
    view->scrollToEnd();
    QVERIFY(scrolled.wait(20000));
    QCOMPARE(sameDocument(*view), inPlace);

    const qreal bottom = evaluate(
        *view, QStringLiteral("document.documentElement.scrollHeight - window.innerHeight"))
                             .toReal();
    QVERIFY(bottom > 1000);
    QVERIFY2(qAbs(view->scrollPosition().y() - bottom) < 2,
        qPrintable(QStringLiteral("at %1 of %2").arg(view->scrollPosition().y()).arg(bottom)));
}

void HtmlViewTest::laterPageWinsOverEarlierStillLoading_data()
{
    QTest::addColumn<bool>("inPlace");
    bothWays("pages", [](QTestData &row) -> QTestData & { return row; });
}

void HtmlViewTest::laterPageWinsOverEarlierStillLoading()
{
    QFETCH(bool, inPlace);
    auto view = showView();
    QVERIFY(view);
    if (inPlace)
        QVERIFY(load(*view, utf8Page(QStringLiteral("<p>Poprzednia</p>"))));

    QString tallBody;
    for (int i = 1; i <= 300; ++i)
        tallBody += QStringLiteral("<p>Pierwsza %1</p>\r\n").arg(i);
    QSignalSpy loaded(view.get(), &HtmlView::pageLoaded);
    QSignalSpy scrolled(view.get(), &HtmlView::scrolledToEnd);
    const QUrl base = QUrl::fromLocalFile(m_appDir.path() + QLatin1Char('/'));
    view->loadPage(utf8Page(tallBody), base);
    view->scrollToEnd();
    view->loadPage(utf8Page(QStringLiteral("<p>Druga strona</p>")), base);

    QVERIFY(loaded.wait(20000));
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("Druga strona"));
    // The scroll asked for the first page is dropped with it, and only the
    // second page reports its load.
    QCOMPARE(scrolled.count(), 0);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(view->scrollPosition().y(), 0.0);

    // A scroll asked for the page now shown still happens, even though it has
    // nowhere to go.
    view->scrollToEnd();
    QVERIFY(scrolled.wait(20000));
    QCOMPARE(loaded.count(), 1);
}

// What a view is doing when a page is handed over to it.
enum class Before { Nothing, EmptyDocument, LargePage };

void HtmlViewTest::pageHandedOverDuringALoadShowsOnceItEnds_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("head");
    QTest::newRow("nothing: a new view's first page") << int(Before::Nothing) << QString();
    QTest::newRow("the empty document of a new view") << int(Before::EmptyDocument) << QString();
    QTest::newRow("a large page of the same head") << int(Before::LargePage) << QString();
    QTest::newRow("a large page of another head")
        << int(Before::LargePage) << QStringLiteral("<title>druga</title>");
}

// The engine reports the start of a load only when none is running and
// drops the end of any load that had no start of its own, so a page that
// begins to load while another is still loading may never report: the view
// loads one page at a time, and the latest waits for the one loading.
void HtmlViewTest::pageHandedOverDuringALoadShowsOnceItEnds()
{
    QFETCH(int, before);
    QFETCH(QString, head);
    const QUrl base = QUrl::fromLocalFile(m_appDir.path() + QLatin1Char('/'));
    QString tallBody;
    for (int i = 1; i <= 300; ++i)
        tallBody += QStringLiteral("<p>Druga %1</p>\r\n").arg(i);

    auto view = std::make_unique<HtmlView>();
    QWebEnginePage *page = view->engineView()->page();
    // How each load of a page went, as the engine reports it (the empty
    // document's own start may come before anything can listen).
    QStringList loads;
    connect(page, &QWebEnginePage::loadingChanged, view.get(),
        [&loads](const QWebEngineLoadingInfo &info) {
            if (info.url().scheme() != u"about")
                loads << QStringLiteral("%1 %2").arg(int(info.status())).arg(info.url().path());
        });
    QSignalSpy loaded(view.get(), &HtmlView::pageLoaded);
    QSignalSpy scrolled(view.get(), &HtmlView::scrolledToEnd);
    const PageContent next = utf8Page(tallBody, head);
    if (before == int(Before::EmptyDocument)) {
        // The view begins its empty document on the next turn of the loop.
        QSignalSpy started(page, &QWebEnginePage::loadStarted);
        QVERIFY(started.wait(20000));
    }
    if (before != int(Before::LargePage)) {
        view->loadPage(next, base);
        view->scrollToEnd();
    }
    view->resize(640, 400);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    if (before == int(Before::LargePage)) {
        // The next page comes while the large one's text is being parsed.
        QString largeBody;
        for (int i = 0; largeBody.size() < 1'000'000; ++i)
            largeBody += QStringLiteral("<p>Akapit %1: zażółć gęślą jaźń.</p>\r\n").arg(i);
        QSignalSpy committed(page, &QWebEnginePage::urlChanged);
        view->loadPage(utf8Page(largeBody), base);
        QVERIFY(committed.wait(20000));
        QCOMPARE(loaded.count(), 0);
        view->loadPage(next, base);
        view->scrollToEnd();
    }

    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000);
    QCOMPARE(loaded.count(), 1);
    QVERIFY(loaded.constFirst().constFirst().toBool());
    QTRY_COMPARE_WITH_TIMEOUT(scrolled.count(), 1, 20000);
    QVERIFY(view->scrollPosition().y() > 1000);
    QVERIFY(plainText(*view).trimmed().endsWith(QStringLiteral("Druga 300")));
    // Every load the engine ended it had started, one after another.
    QVERIFY(!loads.isEmpty() && loads.size() % 2 == 0);
    for (qsizetype i = 0; i < loads.size(); i += 2) {
        const QString path = loads.at(i).section(QLatin1Char(' '), 1);
        QCOMPARE(loads.at(i),
            QStringLiteral("%1 %2").arg(int(QWebEngineLoadingInfo::LoadStartedStatus)).arg(path));
        QVERIFY2(loads.at(i + 1).endsWith(QLatin1Char(' ') + path), qPrintable(loads.join(u", ")));
    }
    QCOMPARE(loads.constLast(),
        QStringLiteral("%1 %2")
            .arg(int(QWebEngineLoadingInfo::LoadSucceededStatus))
            .arg(page->url().path()));
}

void HtmlViewTest::pageOfTheSameHeadTakesTheShownOnesPlace()
{
    const QString head = QStringLiteral("<title>strona</title><style>p { color: rgb(1, 2, 3); } "
                                        ".przypis p { color: rgb(4, 5, 6); }</style>");
    QString tallBody;
    for (int i = 1; i <= 300; ++i)
        tallBody += QStringLiteral("<p>Wiersz %1</p>\r\n").arg(i);
    auto view = showPage(utf8Page(tallBody, head));
    QVERIFY(view);
    QSignalSpy scrolled(view.get(), &HtmlView::scrolledToEnd);
    view->scrollToEnd();
    QVERIFY(scrolled.wait(20000));
    QVERIFY(view->scrollPosition().y() > 1000);
    markDocument(*view);
    const QUrl url = view->engineView()->url();
    evaluate(*view, QStringLiteral("window.getSelection().selectAllChildren(document.body)"));

    QVERIFY(load(*view,
        utf8Page(QStringLiteral("<p>Druga strona: %1</p>").arg(polishLetters), head,
            QStringLiteral("<body class=\"przypis\">"))));
    QVERIFY(sameDocument(*view));
    QCOMPARE(view->engineView()->url(), url);
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("Druga strona: %1").arg(polishLetters));
    // As after a load: at the top, nothing selected, the new body's own
    // attributes, the head's style sheet.
    QTRY_COMPARE(view->scrollPosition().y(), 0.0);
    QCOMPARE(
        evaluate(*view, QStringLiteral("window.getSelection().toString()")).toString(), QString());
    QCOMPARE(evaluate(*view, QStringLiteral("document.body.className")).toString(),
        QStringLiteral("przypis"));
    QCOMPARE(evaluate(*view, QStringLiteral("getComputedStyle(document.querySelector('p')).color"))
                 .toString(),
        QStringLiteral("rgb(4, 5, 6)"));
    QCOMPARE(view->engineView()->title(), QStringLiteral("strona"));

    // Back to a page of the first page's text around its body: the body
    // goes back to the first page's attributes with its new content.
    QVERIFY(load(*view, utf8Page(QStringLiteral("<p>Trzecia strona</p>"), head)));
    QVERIFY(sameDocument(*view));
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("Trzecia strona"));
    QCOMPARE(evaluate(*view, QStringLiteral("document.body.className")).toString(), QString());
    QCOMPARE(evaluate(*view, QStringLiteral("getComputedStyle(document.querySelector('p')).color"))
                 .toString(),
        QStringLiteral("rgb(1, 2, 3)"));
}

void HtmlViewTest::pageOfAnotherHeadLoadsAsNewDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("base");

    const auto page = [](const QString &head, const QString &top = QStringLiteral("<html>")) {
        return QStringLiteral("%1<head><meta charset='utf-8'>%2</head><body><p>Druga strona ż</p>"
                              "</body></html>")
            .arg(top, head)
            .toUtf8();
    };
    QTest::newRow("another style sheet") << page(QStringLiteral("<style>p { color: red; }</style>"))
                                         << QByteArray("utf-8") << QString();
    QTest::newRow("another title")
        << page(QStringLiteral("<title>inna</title>")) << QByteArray("utf-8") << QString();
    QTest::newRow("a doctype, so another rendering mode")
        << page(QString(), QStringLiteral("<!DOCTYPE html><html>")) << QByteArray("utf-8")
        << QString();
    QTest::newRow("attributes of the root element")
        << page(QString(), QStringLiteral("<html lang='pl'>")) << QByteArray("utf-8") << QString();
    QTest::newRow("another charset") << page(QString()) << QByteArray("iso-8859-2") << QString();
    QTest::newRow("another base address")
        << page(QString()) << QByteArray("utf-8") << QStringLiteral("img");
}

void HtmlViewTest::pageOfAnotherHeadLoadsAsNewDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, charset);
    QFETCH(QString, base);

    const auto view
        = showPage(PageContent { QByteArrayLiteral("<html><head><meta charset='utf-8'></head><body>"
                                                   "<p>Pierwsza strona</p></body></html>"),
            "utf-8" });
    QVERIFY(view);
    markDocument(*view);
    QSignalSpy loaded(view.get(), &HtmlView::pageLoaded);
    view->loadPage(PageContent { bytes, charset },
        QUrl::fromLocalFile(m_appDir.path() + QLatin1Char('/') + base));
    QVERIFY(loaded.wait(20000));
    QCOMPARE(loaded.size(), 1);
    QVERIFY(!sameDocument(*view));
    QVERIFY(plainText(*view).startsWith(QStringLiteral("Druga strona ")));
}

void HtmlViewTest::paintIsReportedAfterEveryPage()
{
    auto view = showView();
    QVERIFY(view);
    QStringList events;
    connect(view.get(), &HtmlView::pageLoaded, view.get(),
        [&](bool ok) { events << (ok ? QStringLiteral("loaded") : QStringLiteral("failed")); });
    connect(view.get(), &HtmlView::pagePainted, view.get(),
        [&] { events << QStringLiteral("painted"); });
    const QStringList once { QStringLiteral("loaded"), QStringLiteral("painted") };

    view->loadPage(utf8Page(QStringLiteral("<p>Pierwsza</p>")), QUrl());
    QTRY_COMPARE_WITH_TIMEOUT(events, once, 20000);
    markDocument(*view);
    events.clear();
    view->loadPage(utf8Page(QStringLiteral("<p>Druga</p>")), QUrl());
    QTRY_COMPARE_WITH_TIMEOUT(events, once, 20000);
    QVERIFY(sameDocument(*view));

    // A page replaced before it has been drawn reports nothing of its own.
    events.clear();
    view->loadPage(utf8Page(QStringLiteral("<p>Trzecia</p>")), QUrl());
    view->loadPage(utf8Page(QStringLiteral("<p>Czwarta</p>")), QUrl());
    QTRY_COMPARE_WITH_TIMEOUT(events, once, 20000);
    QTest::qWait(300);
    QCOMPARE(events, once);
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("Czwarta"));

    // A page asked to scroll to its end is reported once, not once before
    // the scroll and again after it.
    QString tallBody;
    for (int i = 1; i <= 300; ++i)
        tallBody += QStringLiteral("<p>Wiersz %1</p>\r\n").arg(i);
    events.clear();
    view->loadPage(utf8Page(tallBody), QUrl());
    view->scrollToEnd();
    QTRY_COMPARE_WITH_TIMEOUT(events, once, 20000);
    QTest::qWait(300);
    QCOMPARE(events, once);
    QVERIFY(sameDocument(*view));
    QTRY_VERIFY(view->scrollPosition().y() > 1000);
}

// Which of two widgets each composition of their window paints: a new entry
// for every update request the window answers.
class CompositionRecord : public QObject
{
public:
    CompositionRecord(QWidget *window, QWidget *first, QWidget *second)
        : m_window(window)
        , m_first(first)
        , m_second(second)
    {
        for (QWidget *watched : { window, first, second })
            watched->installEventFilter(this);
    }

    // Per composition: 1 for the first widget painted, 2 for the second.
    QList<int> compositions;

    // The first composition that painted the first widget; -1 for none.
    int paintingFirst() const
    {
        for (qsizetype i = 0; i < compositions.size(); ++i)
            if (compositions.at(i) & 1)
                return compositions.at(i);
        return -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest)
            compositions << 0;
        else if (event->type() == QEvent::Paint && !compositions.isEmpty())
            compositions.last() |= watched == m_first ? 1 : watched == m_second ? 2 : 0;
        return false;
    }

private:
    QWidget *m_window;
    QWidget *m_first;
    QWidget *m_second;
};

void HtmlViewTest::widgetChangeBesideASwappedPageIsDrawnWithIt()
{
    // However slow the machine, the window waits for the page's frame.
    FrameGate::setViewsLongestHoldMs(3600 * 1000);
    const auto restore
        = qScopeGuard([] { FrameGate::setViewsLongestHoldMs(FrameGate::kLongestHoldMs); });
    QWidget window;
    auto *label = new QLabel(QStringLiteral("Pytanie 1"), &window);
    auto *view = new HtmlView(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(label);
    layout->addWidget(view);
    window.resize(640, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy painted(view, &HtmlView::pagePainted);
    QVERIFY(load(*view, utf8Page(QStringLiteral("<p>Pierwsza</p>"))));
    QVERIFY(painted.wait(20000));
    markDocument(*view);
    QWidget *drawn = view->engineView()->focusProxy();
    QVERIFY(drawn);

    // A change of the window beside the view, made with the page that
    // takes the shown one's place, is painted in the composition that
    // brings the page's frame, not in one of its own before it.
    CompositionRecord record(&window, label, drawn);
    label->setText(QStringLiteral("Pytanie 2"));
    view->loadPage(utf8Page(QStringLiteral("<p>Druga</p>")),
        QUrl::fromLocalFile(m_appDir.path() + QLatin1Char('/')));
    QTRY_VERIFY_WITH_TIMEOUT(record.paintingFirst() >= 0, 20000);
    QCOMPARE(record.paintingFirst(), 3);
    QVERIFY(sameDocument(*view));
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("Druga"));
}

void HtmlViewTest::linkActivationIsReportedAndPageStays_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("expectedEnd");

    const QPoint footnote(40, 20);
    QTest::newRow("footnote link")
        << footnote << Qt::LeftButton << Qt::KeyboardModifiers() << QStringLiteral("#P1");
    QTest::newRow("document link") << QPoint(40, 70) << Qt::LeftButton << Qt::KeyboardModifiers()
                                   << QStringLiteral("#D:rules.pdf");
    QTest::newRow("web link") << QPoint(40, 120) << Qt::LeftButton << Qt::KeyboardModifiers()
                              << QStringLiteral("http://example.com/strona");
    QTest::newRow("ctrl-click") << footnote << Qt::LeftButton
                                << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << QStringLiteral("#P1");
    QTest::newRow("shift-click") << footnote << Qt::LeftButton
                                 << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << QStringLiteral("#P1");
    QTest::newRow("middle button")
        << footnote << Qt::MiddleButton << Qt::KeyboardModifiers() << QStringLiteral("#P1");
    QTest::newRow("image-map area")
        << QPoint(205, 22) << Qt::LeftButton << Qt::KeyboardModifiers() << QStringLiteral("#P2");
    QTest::newRow("svg link") << QPoint(340, 20) << Qt::LeftButton << Qt::KeyboardModifiers()
                              << QStringLiteral("#P3");
}

void HtmlViewTest::linkActivationIsReportedAndPageStays()
{
    QFETCH(QPoint, position);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, expectedEnd);

    // Every link sits at a fixed place, so that the click lands on it.
    const QString place = QStringLiteral(
        "style='position:absolute; left:%1px; top:%2px; width:100px; height:30px; display:block'");
    const auto view = showPage(
        utf8Page(QStringLiteral(
            "<a href='#P1' %1>przypis</a>\r\n"
            "<a href='#D:rules.pdf' %2>dokument</a>\r\n"
            "<a href='http://example.com/strona' %3>strona</a>\r\n"
            "<img src='%4' usemap='#mapa' width='70' height='50' %5/>\r\n"
            "<map name='mapa'><area shape='rect' coords='0,0,70,50' href='#P2'/></map>\r\n"
            "<svg %6><a href='#P3'><rect width='100' height='30' fill='blue'/></a></svg>\r\n"
            "<p style='position:absolute; top:200px'>Treść strony</p>")
                     .arg(place.arg(10).arg(10), place.arg(10).arg(60), place.arg(10).arg(110),
                         m_picturePath, place.arg(180).arg(10), place.arg(300).arg(10))));
    QVERIFY(view);
    const QString textBefore = plainText(*view);
    const QUrl urlBefore = view->engineView()->url();

    QSignalSpy reported(view.get(), &HtmlView::linkActivated);
    QSignalSpy loadStarted(view->engineView()->page(), &QWebEnginePage::loadStarted);

    QWidget *target = view->engineView()->focusProxy();
    QVERIFY(target);
    QTest::mouseClick(target, button, modifiers, position);
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 20000);
    const QString href = reported.constFirst().constFirst().toString();
    QVERIFY2(href.endsWith(expectedEnd), qPrintable(href));

    // The text is fetched from the page after the click was handled there,
    // so a navigation it had started would have shown by now.
    QCOMPARE(plainText(*view), textBefore);
    QCOMPARE(view->engineView()->url(), urlBefore);
    QCOMPARE(loadStarted.count(), 0);
    QCOMPARE(reported.size(), 1);
}

void HtmlViewTest::enterOnFocusedLinkIsReported()
{
    const auto view = showPage(utf8Page(QStringLiteral("<p><a href='#P7'>przypis</a></p>")));
    QVERIFY(view);
    QSignalSpy reported(view.get(), &HtmlView::linkActivated);
    view->activateWindow();
    view->takeFocus();
    QWidget *target = view->engineView()->focusProxy();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key_Tab);
    QTest::keyClick(target, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 20000);
    const QString href = reported.constFirst().constFirst().toString();
    QVERIFY2(href.endsWith(QLatin1String("#P7")), qPrintable(href));
}

void HtmlViewTest::linkIsReportedAsWritten_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("inPlace");

    const std::pair<const char *, QString> rows[] = {
        { "footnote with a Polish letter", QStringLiteral("#Pż") },
        { "footnote", QStringLiteral("#P1") },
        { "document with a percent sign", QStringLiteral("#D:50%.txt") },
        { "document named with an escape", QStringLiteral("#D:a%20b.pdf") },
        { "document with Polish letters and a blank", QStringLiteral("#D:Zażółć gęślą.pdf") },
        { "document with a hash", QStringLiteral("#D:a#b.txt") },
        { "document with a blank", QStringLiteral("#D:a b.pdf") },
        { "web address", QStringLiteral("http://example.com/szukaj?q=ż&x=1") },
    };
    for (const auto &[name, href] : rows)
        bothWays(name, [&](QTestData &row) -> QTestData & { return row << href; });
}

void HtmlViewTest::linkIsReportedAsWritten()
{
    QFETCH(QString, href);
    QFETCH(bool, inPlace);

    const auto view = showPage(utf8Page(QStringLiteral("<a href='%1' style='position:absolute; "
                                                       "left:10px; top:10px; width:200px; "
                                                       "height:30px; display:block'>odnośnik</a>")
                                            .arg(href.toHtmlEscaped())),
        inPlace);
    QVERIFY(view);
    QSignalSpy reported(view.get(), &HtmlView::linkActivated);

    QWidget *target = view->engineView()->focusProxy();
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(50, 20));
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 20000);
    QCOMPARE(reported.constFirst().constFirst().toString(), href);
}

void HtmlViewTest::pageInitiatedNavigationIsRefusedUnreported_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("inPlace");

    // A page in place of another has the same head, so the rows with a
    // refresh in the head show it in the page before as well.
    const std::tuple<const char *, QString, QString> rows[] = {
        { "refresh to a web address",
            QStringLiteral("<meta http-equiv='refresh' content='0; url=http://example.com/dalej'>"),
            QString() },
        { "refresh reloading the page itself",
            QStringLiteral("<meta http-equiv='refresh' content='0'>"), QString() },
        { "refresh to a footnote",
            QStringLiteral("<meta http-equiv='refresh' content='0; url=#P1'>"), QString() },
        { "refresh in the body", QString(),
            QStringLiteral("<meta http-equiv='refresh' content='0; url=#P1'>") },
        { "frames to a web address", QString(),
            QStringLiteral("<iframe src='http://example.com/a'></iframe>"
                           "<iframe src='http://example.com/b'></iframe>") },
        { "frames to a document and a footnote", QString(),
            QStringLiteral("<iframe src='#D:alergeny.html'></iframe><iframe src='#P1'></iframe>") },
        { "frame set", QString(), QStringLiteral("<frameset><frame src='#D:x'></frameset>") },
        { "object and embed", QString(),
            QStringLiteral("<object data='http://example.com/o'></object><embed src='#P1'>") },
        { "frame document holding a refresh", QString(),
            QStringLiteral("<iframe srcdoc=\"<meta http-equiv='refresh' "
                           "content='0; url=#D:brak'>\"></iframe>") },
    };
    for (const auto &[name, head, body] : rows)
        bothWays(name, [&](QTestData &row) -> QTestData & { return row << head << body; });
}

void HtmlViewTest::pageInitiatedNavigationIsRefusedUnreported()
{
    QFETCH(QString, head);
    QFETCH(QString, body);
    QFETCH(bool, inPlace);

    auto view = showView();
    QVERIFY(view);
    if (inPlace)
        QVERIFY(load(*view, utf8Page(QStringLiteral("<p>Poprzednia</p>"), head)));
    QSignalSpy reported(view.get(), &HtmlView::linkActivated);
    QSignalSpy refused(
        qobject_cast<HtmlViewPage *>(view->engineView()->page()), &HtmlViewPage::navigationRefused);
    QSignalSpy loaded(view.get(), &HtmlView::pageLoaded);
    view->loadPage(utf8Page(QStringLiteral("<p>Zostaje</p>") + body, head),
        QUrl::fromLocalFile(m_appDir.path() + QLatin1Char('/')));
    QVERIFY(loaded.wait(20000));
    QCOMPARE(loaded.size(), 1);
    const QUrl url = view->engineView()->url();
    QSignalSpy finished(view->engineView()->page(), &QWebEnginePage::loadFinished);

    // The page's own navigation is refused when it comes; a page whose
    // content asks for none is given the time a refresh or frame would take
    // to act. A refused navigation may still report a failed load, but none
    // may succeed, not even a reload of the page.
    if (refused.isEmpty())
        refused.wait(1500);
    QCOMPARE(reported.size(), 0);
    for (const QList<QVariant> &result : std::as_const(finished))
        QVERIFY(!result.constFirst().toBool());
    QCOMPARE(view->engineView()->url(), url);
    QVERIFY(plainText(*view).contains(QStringLiteral("Zostaje")));
}

void HtmlViewTest::formIsNotSentOnEnter()
{
    const auto view = showPage(utf8Page(QStringLiteral(
        "<form action='http://example.com/formularz'><input name='q' style='position:absolute; "
        "left:10px; top:10px; width:200px; height:30px'></form>")));
    QVERIFY(view);
    QSignalSpy reported(view.get(), &HtmlView::linkActivated);
    QSignalSpy refused(
        qobject_cast<HtmlViewPage *>(view->engineView()->page()), &HtmlViewPage::navigationRefused);
    QSignalSpy finished(view->engineView()->page(), &QWebEnginePage::loadFinished);
    const QUrl url = view->engineView()->url();
    view->activateWindow();
    QWidget *target = view->engineView()->focusProxy();
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(50, 20));
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(*view, QStringLiteral("document.activeElement.name")).toString(),
        QStringLiteral("q"), 20000);
    QTest::keyClicks(target, QStringLiteral("abc"));
    QTest::keyClick(target, Qt::Key_Return);

    // The form's submission is a navigation of the page's own: refused.
    QVERIFY(refused.wait(20000));
    QCOMPARE(reported.size(), 0);
    for (const QList<QVariant> &result : std::as_const(finished))
        QVERIFY(!result.constFirst().toBool());
    QCOMPARE(view->engineView()->url(), url);
}

void HtmlViewTest::newViewHoldsTheEmptyDocument()
{
    HtmlView view;
    QSignalSpy reported(&view, &HtmlView::linkActivated);
    QSignalSpy finished(view.engineView()->page(), &QWebEnginePage::loadFinished);
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.constFirst().constFirst().toBool());
    QCOMPARE(view.engineView()->url(), QUrl(QStringLiteral("about:blank")));
    QCOMPARE(reported.size(), 0);
}

// The engine is started without the X11 platform's GL; a program the
// application opens later (a viewer, a browser) must not inherit that.
void HtmlViewTest::programsOpenedLaterDoNotInheritTheGlChoice()
{
    const QByteArray variable("QT_XCB_GL_INTEGRATION");
    QFile started(QStringLiteral("/proc/self/environ"));
    if (!started.open(QIODevice::ReadOnly))
        QSKIP("The environment the test started with cannot be read here");
    for (const QByteArray &entry : started.readAll().split('\0')) {
        if (entry.startsWith(variable + '='))
            QSKIP("The variable was set by whoever started the test");
    }
    HtmlView view;
    QVERIFY(!qEnvironmentVariableIsSet(variable.constData()));
}

void HtmlViewTest::onlyTheUsersActivationActs_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("hostile");

    QTest::newRow("access key") << QStringLiteral("accesskey-link.html") << QStringLiteral("alt+s");
    QTest::newRow("link that takes the focus itself, then Return")
        << QStringLiteral("autofocus-link.html") << QStringLiteral("return");
    QTest::newRow("Enter in a form's field, the button inside a link")
        << QStringLiteral("link-around-button.html") << QStringLiteral("field");
}

void HtmlViewTest::onlyTheUsersActivationActs()
{
    QFETCH(QString, fixture);
    QFETCH(QString, hostile);

    QFile file(QStringLiteral(ETIKORA_TEST_DATA_DIR "/") + fixture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto view = showPage(utf8Page(QString::fromUtf8(file.readAll())));
    QVERIFY(view);
    QStringList reported;
    reportInto(*view, reported);
    QWidget *target = takeKeyboard(*view);
    QVERIFY(target);
    if (hostile == u"alt+s") {
        QTest::keyClick(target, Qt::Key_S, Qt::AltModifier);
    } else if (hostile == u"return") {
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(*view, QStringLiteral("document.activeElement.localName")).toString(),
            QStringLiteral("a"), 20000);
        QTest::keyClick(target, Qt::Key_Return);
    } else {
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(50, 20));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(*view, QStringLiteral("document.activeElement.name")).toString(),
            QStringLiteral("q"), 20000);
        QTest::keyClicks(target, QStringLiteral("abc"));
        QTest::keyClick(target, Qt::Key_Return);
    }
    // A click of the user's own, handled after the keys: once it is
    // reported, whatever the keys were to start has been reported too.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 310));
    QTRY_VERIFY_WITH_TIMEOUT(!reported.isEmpty(), 20000);
    QCOMPARE(reported, QStringList { QStringLiteral("#P9") });
}

void HtmlViewTest::pageOverTheLimitIsRefusedAndTheNextShows()
{
    const auto view = showView();
    QVERIFY(view);
    const PageContent huge = utf8Page(QStringLiteral("<ul>")
        + QStringLiteral("<li>linia listy</li>\n").repeated(420000) + QStringLiteral("</ul>"));
    QVERIFY(huge.bytes.size() > 8 * 1024 * 1024);
    QVERIFY(load(*view, huge));
    QCOMPARE(plainText(*view).trimmed(),
        QStringLiteral("Nie można wyświetlić tej strony: ma 9 MB, a widok pokazuje strony do "
                       "8 MB."));
    QVERIFY(load(*view, utf8Page(QStringLiteral("<p>Następna strona</p>"))));
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("Następna strona"));
}

void HtmlViewTest::crashedRendererShowsAnErrorAndTheNextPage()
{
    const auto view = showView();
    QVERIFY(view);
    QVERIFY(load(*view, utf8Page(QStringLiteral("<p>Pierwsza strona</p>"))));
    auto *page = qobject_cast<HtmlViewPage *>(view->engineView()->page());
    QVERIFY(page);
    QSignalSpy terminated(page, &QWebEnginePage::renderProcessTerminated);
    QSignalSpy loaded(view.get(), &HtmlView::pageLoaded);
    page->navigateOwn(QUrl(QStringLiteral("chrome://crash")));
    QVERIFY(terminated.wait(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    QVERIFY2(plainText(*view).startsWith(QStringLiteral("Nie można wyświetlić tej strony: ")),
        qPrintable(plainText(*view)));

    // The page after it shows, in place of the shown one as usual.
    QVERIFY(load(*view, utf8Page(QStringLiteral("<p>Następna strona</p>"))));
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("Następna strona"));
    QVERIFY(load(*view, utf8Page(QStringLiteral("<p>Jeszcze jedna</p>"))));
    QCOMPARE(plainText(*view).trimmed(), QStringLiteral("Jeszcze jedna"));
}

ETIKORA_WEBENGINE_TEST_MAIN(HtmlViewTest)
#include "tst_htmlview.moc"
