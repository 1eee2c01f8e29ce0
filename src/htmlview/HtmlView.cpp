#include "HtmlView.h"

#include "FrameGate.h"
#include "HtmlViewLinkBridge.h"
#include "HtmlViewPage.h"
#include "HtmlViewProfile.h"
#include "HtmlViewRequestBlocker.h"
#include "PageBody.h"
#include "PageSchemeHandler.h"
#include "base/Logging.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <optional>
#include <utility>

namespace etikora {

namespace {

// Scrolls as the End key does, at once even when the page's style sheet asks
// for smooth scrolling, and answers where the page ended up.
const char scrollToEndScript[] = R"js(
(function () {
    var root = document.scrollingElement || document.documentElement;
    if (root)
        window.scrollTo({ left: window.scrollX, top: root.scrollHeight, behavior: 'instant' });
    return window.scrollY;
})();
)js";

// Puts a page in place of the one shown without loading a new document.
// The script is the opening below, one of the two ways of making the new
// body, and the closing below.
//
// The new body is either the shown body with the new content (the page's
// text outside of its body's content is the shown document's, so the engine
// parses the content alone, into the body element), or the body of the whole
// new page, parsed by the engine's own parser into a separate, inert document
// (nothing in it loads or runs there), whose head, root element and rendering
// mode must equal those of the document shown, else the script answers false
// and the view loads the page as a new document.
//
// Each body put in place tags the document with a number of the view's
// (etikoraState; a document loaded whole has none, read as 0), and the
// content is put into the shown body only when the document carries the
// number the view expects, so that a swap that failed or has yet to run is
// never taken for the body the content was meant for.
//
// Either way the page is then brought to its top as a newly loaded one is,
// and once every picture of the new body has loaded or failed (as a
// document's load waits for them) the view is told that the page is ready,
// and then that it has been painted (as paintWatchScript tells).
const char swapOpening[] = R"js(
(function (page, generation, expected, next) {
    'use strict';
    var body = document.body;
    if (!body || body.localName !== 'body')
        return false;
    var fresh = (function () {
)js";

const char newContentInShownBody[] = R"js(
        if ((window.etikoraState || 0) !== expected)
            return null;
        body.innerHTML = page[0];
        return body;
)js";

const char bodyOfNewPage[] = R"js(
        var parsed = new DOMParser().parseFromString(page[0], 'text/html');
        function attributesOf(element) {
            return Array.prototype.map.call(element.attributes, function (attribute) {
                return attribute.name + '=' + attribute.value;
            }).join('\n');
        }
        if (!parsed.body || parsed.body.localName !== 'body' || !document.head || !parsed.head
                || parsed.compatMode !== document.compatMode
                || attributesOf(parsed.documentElement) !== attributesOf(document.documentElement)
                || parsed.head.outerHTML !== document.head.outerHTML)
            return null;
        var adopted = document.adoptNode(parsed.body);
        body.parentNode.replaceChild(adopted, body);
        return adopted;
)js";

const char swapClosing[] = R"js(
    })();
    if (!fresh)
        return false;
    window.etikoraState = next;
    var selection = window.getSelection();
    if (selection)
        selection.removeAllRanges();
    window.scrollTo({ left: 0, top: 0, behavior: 'instant' });

    // The frames are watched from here rather than from the view once it
    // has heard of the page: a round trip first would miss the frame that
    // shows the page and report the one after.
    var left = 1;
    function settled() {
        if (--left !== 0)
            return;
        window.etikoraView.ready(generation);
        window.requestAnimationFrame(function () {
            window.requestAnimationFrame(function () { window.etikoraView.painted(generation); });
        });
    }
    Array.prototype.forEach.call(fresh.querySelectorAll('img'), function (image) {
        if (image.complete || image.loading === 'lazy')
            return;
        ++left;
        image.addEventListener('load', settled, { once: true });
        image.addEventListener('error', settled, { once: true });
    });
    settled();
    return true;
})(%1, %2, %3, %4);
)js";

// Reports the frame after the page's first one: the callback of an animation
// frame runs before the engine draws that frame, so the callback of the next
// one runs once the frame showing the page has been handed on for drawing.
// (Timers do not run in a page whose own scripts are switched off, so a task
// posted from the first callback would never come.)
const char paintWatchScript[] = R"js(
(function (generation) {
    window.requestAnimationFrame(function () {
        window.requestAnimationFrame(function () { window.etikoraView.painted(generation); });
    });
})(%1);
)js";

// Pages above this size load as new documents: the swap hands the whole page
// to the engine as one script.
constexpr qsizetype kMaxSwapBytes = qsizetype(16) * 1024 * 1024;

// A larger page is not handed to the engine: laying out a page of hundreds
// of thousands of lines takes the renderer gigabytes, and it dies of it.
constexpr qsizetype kMaxPageMegabytes = 8;

const QString blankAddress = QStringLiteral("about:blank");

// A short page in place of one that cannot be shown: "Nie można wyświetlić
// tej strony: " and the reason, as text.
PageContent errorPageContent(const QString &reason)
{
    const QString html
        = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pl\"><head><meta charset=\"utf-8\">"
                         "<title>Etikora</title></head><body><p>Nie można wyświetlić tej strony: "
                         "%1</p></body></html>\n")
              .arg(reason.toHtmlEscaped());
    return PageContent { html.toUtf8(), QByteArrayLiteral("utf-8") };
}

// The page's text in its charset; false when Qt does not know the charset or
// a byte does not decode, so that the engine's own decoding is left to do it.
bool decodePage(const QByteArray &bytes, const QByteArray &charset, QString *text)
{
    QStringDecoder decoder(charset.isEmpty() ? "utf-8" : charset.constData());
    if (!decoder.isValid())
        return false;
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

// The X11 platform's choice of GL, read when GL is first asked about.
constexpr char kGlIntegrationVariable[] = "QT_XCB_GL_INTEGRATION";
// Whether prepareEngine set it, to be taken back once the engine runs.
bool glIntegrationHeldBack = false;

} // namespace

void HtmlView::prepareEngine()
{
    // The page scheme must be known before the engine starts, and the engine
    // reads its command-line flags only when it starts. All views share one
    // renderer process, which keeps the memory of three page windows small.
    PageSchemeHandler::registerScheme();
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--renderer-process-limit")) {
        flags.append(" --renderer-process-limit=1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    }
    // The engine draws its frames in software and the window puts them on
    // the screen with the widgets beside them, through its backing store.
    // Composed through OpenGL instead, the whole window costs a frame of CPU
    // per change on a machine without a graphics processor (software GL,
    // as on many office PCs), and loading the GL driver with its shader
    // compiler adds to every start and tens of MB to the process. A backend
    // named in the environment is kept; views then share graphics contexts,
    // which must be asked for before the application object exists.
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
        || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND")) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The engine still asks the platform whether it could draw through GL
    // from several threads, which on X11 loads the GL driver. Told there is
    // no GL, the platform loads none. The setting is taken back once the
    // first view is made, so that the programs the application opens do not
    // inherit it.
    if (qEnvironmentVariableIsEmpty(kGlIntegrationVariable)) {
        qputenv(kGlIntegrationVariable, "none");
        glIntegrationHeldBack = true;
    }
}

struct HtmlView::Private
{
    HtmlView *q = nullptr;
    QPointer<HtmlViewProfile> profile;
    QWebEngineView *view = nullptr;
    HtmlViewPage *page = nullptr;
    FrameGate *frameGate = nullptr;

    // Tells this view's pages apart from other views' in the shared scheme.
    quint64 key = 0;
    // Counts the view's own navigations; whatever reports back about an older
    // one (a finished load, a scroll script) is ignored.
    quint64 generation = 0;
    QUrl currentUrl;
    bool currentIsPage = false;
    bool currentLoaded = false;
    bool scrollPending = false;
    bool awaitingScroll = false;
    qreal scrollTarget = 0;
    // Paint reports of the current page that came before its scroll to the
    // end and so do not count.
    int paintsToIgnore = 0;

    // The document shown is a page of ours, loaded in full with this base
    // address and charset, so that a page of the same head can take its body
    // in place. Cleared when a new document starts loading.
    bool documentSwappable = false;
    QUrl documentBase;
    QByteArray documentCharset;
    // The text the shown document was parsed from, before and after its
    // body's content; empty when its body was not found (findPageBody).
    QString documentBefore;
    QString documentAfter;
    // The number the shown document carries, as swapOpening describes.
    quint64 documentState = 0;
    quint64 lastState = 0;

    // The document the engine is loading, until it reports how the load
    // ended. A page handed over meanwhile waits for that end (the latest
    // page only): the engine reports the start of a load only when none is
    // running, and drops the end of a load whose start it did not report.
    QUrl loadInProgress;
    struct WaitingPage
    {
        QByteArray bytes;
        QByteArray contentType;
        QUrl base;
        QByteArray charset;
        QString text;
    };
    std::optional<WaitingPage> waiting;

    void beginNavigation(const QUrl &url, bool isPage)
    {
        ++generation;
        currentUrl = url;
        currentIsPage = isPage;
        currentLoaded = false;
        scrollPending = false;
        awaitingScroll = false;
        paintsToIgnore = 0;
    }

    void navigateOwn(const QUrl &url)
    {
        documentSwappable = false;
        loadInProgress = url;
        beginNavigation(url, false);
        page->navigateOwn(url);
    }

    // Loads the page as a new document, served from the page scheme; text
    // is the page decoded, or empty when it could not be.
    void loadWhole(const QByteArray &bytes, const QByteArray &contentType, const QUrl &base,
        const QByteArray &charset, const QString &text)
    {
        const QUrl url = PageSchemeHandler::pageUrl(key, generation + 1);
        profile->pageSchemeHandler()->offer(url, bytes, contentType);
        documentSwappable = false;
        documentBase = base;
        documentCharset = charset;
        const PageBodyParts parts = findPageBody(text);
        rememberParts(text, parts);
        documentState = 0;
        loadInProgress = url;
        beginNavigation(url, true);
        page->navigateOwn(url);
    }

    // Shows the page: in place of the shown one when their text differs in
    // the body alone, else as a new document once the engine is done with
    // the one it may be loading. text is empty when the page could not be
    // decoded.
    void show(const QByteArray &bytes, const QByteArray &contentType, const QUrl &base,
        const QByteArray &charset, const QString &text)
    {
        if (!loadInProgress.isEmpty()) {
            beginNavigation(QUrl(), true);
            waiting = WaitingPage { bytes, contentType, base, charset, text };
            return;
        }
        if (documentSwappable && documentBase == base && documentCharset == charset
            && bytes.size() <= kMaxSwapBytes && !text.isEmpty()) {
            swapBody(text, bytes, contentType);
            return;
        }
        loadWhole(bytes, contentType, base, charset, text);
    }

    // The load in progress has ended (ok: it succeeded) with a page waiting
    // behind it: the waiting page is shown, as a scroll asked for it will be.
    void showWaiting(bool ok)
    {
        documentSwappable = ok;
        const WaitingPage next = std::move(*waiting);
        waiting.reset();
        const bool scroll = scrollPending;
        show(next.bytes, next.contentType, next.base, next.charset, next.text);
        scrollPending = scroll;
    }

    void rememberParts(const QString &text, const PageBodyParts &parts)
    {
        documentBefore = parts.isValid() ? text.first(parts.contentStart) : QString();
        documentAfter = parts.isValid() ? text.sliced(parts.contentEnd) : QString();
    }

    // Puts the page's body in place of the shown one's, or loads it in full
    // when the engine finds that more than the body differs. When the page's
    // text outside of its body's content is the shown document's, only the
    // content is handed over.
    void swapBody(const QString &text, const QByteArray &bytes, const QByteArray &contentType)
    {
        beginNavigation(currentUrl, true);
        const quint64 swapGeneration = generation;
        // A text that begins with the shown document's text before its
        // body's content and ends with the text after it has its body's
        // content between the two: the body's start tag is found in that
        // beginning alone, and the last "</body" is the one the end begins
        // with, since the end holds no other.
        const bool contentOnly = !documentBefore.isEmpty()
            && text.size() >= documentBefore.size() + documentAfter.size()
            && text.startsWith(documentBefore) && text.endsWith(documentAfter);
        const QString handed = contentOnly ? text.sliced(documentBefore.size(),
                                   text.size() - documentBefore.size() - documentAfter.size())
                                           : text;
        // What the document is once the script has run; should it fail, the
        // page is loaded whole, which sets all of it again.
        const quint64 expected = documentState;
        documentState = ++lastState;
        if (!contentOnly)
            rememberParts(text, findPageBody(text));
        // One pass over the script's place markers, so that a "%2" in the
        // page's text stays as it is.
        const QString source
            = (QLatin1StringView(swapOpening)
                + QLatin1StringView(contentOnly ? newContentInShownBody : bodyOfNewPage)
                + QLatin1StringView(swapClosing))
                  .arg(QString::fromUtf8(
                           QJsonDocument(QJsonArray { handed }).toJson(QJsonDocument::Compact)),
                      QString::number(swapGeneration), QString::number(expected),
                      QString::number(documentState));
        // The window's own changes made with this page (the selection
        // beside it, the buttons under it) reach the screen with the page's
        // frame.
        frameGate->hold();
        page->runJavaScript(source, HtmlViewProfile::scriptWorld(),
            [this, swapGeneration, bytes, contentType, text](const QVariant &result) {
                if (swapGeneration != generation || result.toBool())
                    return;
                frameGate->release();
                // Still the page asked for, and so still the scroll asked
                // for it.
                const bool scroll = scrollPending;
                loadWhole(bytes, contentType, documentBase, documentCharset, text);
                scrollPending = scroll;
            });
    }

    // paintWatched: the page's script already watches for its paint.
    void pageReady(bool ok, bool paintWatched)
    {
        currentLoaded = true;
        if (ok && scrollPending) {
            runScroll();
            if (paintWatched)
                ++paintsToIgnore;
            paintWatched = false;
        }
        scrollPending = false;
        if (ok && !paintWatched)
            watchPaint();
        Q_EMIT q->pageLoaded(ok);
    }

    // Shows a short page saying why the page asked for is not shown. It
    // loads as a new document, so it also brings back a view whose renderer
    // has died.
    void showError(const QString &reason)
    {
        const PageContent error = errorPageContent(reason);
        show(error.bytes, "text/html;charset=utf-8", QUrl(), error.charset, QString());
    }

    void watchPaint()
    {
        page->runJavaScript(
            QString::fromLatin1(paintWatchScript).arg(generation), HtmlViewProfile::scriptWorld());
    }

    void onLoadingChanged(const QWebEngineLoadingInfo &info)
    {
        // The engine makes the widget that takes the input when it shows the
        // first document and may make a new one later; it must not take drops
        // either.
        if (QWidget *input = view->focusProxy())
            input->setAcceptDrops(false);
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        const QUrl url = info.url().adjusted(QUrl::RemoveFragment);
        if (!loadInProgress.isEmpty() && url == loadInProgress) {
            loadInProgress.clear();
            if (waiting) {
                showWaiting(ok);
                return;
            }
        }
        if (url != currentUrl.adjusted(QUrl::RemoveFragment) || currentLoaded)
            return;
        if (!currentIsPage) {
            currentLoaded = true;
            return;
        }
        documentSwappable = ok;
        if (!ok)
            qCWarning(lcHtmlView) << "a page did not load:" << info.errorString();
        pageReady(ok, false);
    }

    void onSwapReady(quint64 reported)
    {
        if (reported == generation && currentIsPage && !currentLoaded)
            pageReady(true, true);
    }

    void onPainted(quint64 reported)
    {
        if (reported != generation || !currentIsPage || !currentLoaded)
            return;
        if (paintsToIgnore > 0)
            --paintsToIgnore;
        else
            Q_EMIT q->pagePainted();
    }

    void runScroll()
    {
        const quint64 scrolledGeneration = generation;
        page->runJavaScript(QString::fromLatin1(scrollToEndScript), HtmlViewProfile::scriptWorld(),
            [this, scrolledGeneration](const QVariant &result) {
                if (scrolledGeneration != generation || !result.isValid())
                    return;
                scrollTarget = result.toReal();
                if (qAbs(page->scrollPosition().y() - scrollTarget) < 1.0) {
                    Q_EMIT q->scrolledToEnd();
                    return;
                }
                awaitingScroll = true;
            });
    }

    void onScrollPositionChanged(const QPointF &position)
    {
        if (awaitingScroll && qAbs(position.y() - scrollTarget) < 1.0) {
            awaitingScroll = false;
            Q_EMIT q->scrolledToEnd();
        }
    }
};

HtmlView::HtmlView(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    static quint64 lastKey = 0;
    d->q = this;
    d->key = ++lastKey;

    d->profile = HtmlViewProfile::instance();
    d->page = new HtmlViewPage(d->profile, this);

    auto *bridge = new HtmlViewLinkBridge(d->page);
    auto *channel = new QWebChannel(d->page);
    channel->registerObject(HtmlViewLinkBridge::channelName(), bridge);
    d->page->setWebChannel(channel, HtmlViewProfile::scriptWorld());
    connect(bridge, &HtmlViewLinkBridge::linkClicked, this, &HtmlView::linkActivated);
    connect(bridge, &HtmlViewLinkBridge::pageReady, this,
        [this](quint64 generation) { d->onSwapReady(generation); });
    connect(bridge, &HtmlViewLinkBridge::pagePainted, this,
        [this](quint64 generation) { d->onPainted(generation); });

    connect(d->page, &QWebEnginePage::loadingChanged, this,
        [this](const QWebEngineLoadingInfo &info) { d->onLoadingChanged(info); });
    connect(
        d->page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status) {
            if (status == QWebEnginePage::NormalTerminationStatus)
                return;
            // A load the renderer was running is over, whether or not the
            // engine says so; the error shows at once, in place of any page
            // waiting for that load.
            d->loadInProgress.clear();
            d->waiting.reset();
            d->showError(QStringLiteral("mechanizm wyświetlania stron przerwał pracę "
                                        "(na przykład z braku pamięci)."));
        },
        Qt::QueuedConnection);
    connect(d->page, &QWebEnginePage::scrollPositionChanged, this,
        [this](const QPointF &position) { d->onScrollPositionChanged(position); });

    d->view = new QWebEngineView(this);
    d->view->setPage(d->page);
    d->view->setContextMenuPolicy(Qt::NoContextMenu);
    // A file dropped on a browser replaces its page; this view only ever
    // shows what the application hands over.
    d->view->setAcceptDrops(false);
    d->frameGate = new FrameGate(d->view, FrameGate::viewsLongestHoldMs(), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->view);
    setFocusProxy(d->view);
    // A view holds a document from the start, into which pages are put. A
    // page handed over before the event loop runs again (a window's first
    // page) becomes the first document itself: the engine loads one document
    // at a time, and the empty one would make that page wait for it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (d->generation == 0)
                d->navigateOwn(QUrl(blankAddress));
        },
        Qt::QueuedConnection);
    // The engine has asked the platform about GL by now.
    if (std::exchange(glIntegrationHeldBack, false))
        qunsetenv(kGlIntegrationVariable);
}

HtmlView::~HtmlView()
{
    // Callbacks still pending on the page are answered while it is deleted;
    // a new generation makes them fall through.
    ++d->generation;
    if (d->profile)
        d->profile->pageSchemeHandler()->withdraw(d->key);
    // The page must go before the profile, which outlives every view; the
    // engine view does not own the page, so both are deleted here.
    delete d->view;
    d->view = nullptr;
    delete d->page;
    d->page = nullptr;
}

void HtmlView::loadPage(const PageContent &content, const QUrl &baseUrl)
{
    if (content.bytes.size() > kMaxPageMegabytes * 1024 * 1024) {
        d->showError(QStringLiteral("ma %1 MB, a widok pokazuje strony do %2 MB.")
                         .arg((content.bytes.size() + 1024 * 1024 - 1) / (1024 * 1024))
                         .arg(kMaxPageMegabytes));
        return;
    }
    // The page's own folder is the one place it may load local files from.
    if (baseUrl.isLocalFile())
        d->profile->requestBlocker()->allowFolder(baseUrl.toLocalFile());
    const QByteArray bytes = baseUrl.isValid()
        ? withBaseElement(content.bytes, content.charset, baseUrl)
        : content.bytes;
    QByteArray contentType = QByteArrayLiteral("text/html");
    if (!content.charset.isEmpty())
        contentType += ";charset=" + content.charset;

    // A page like the one shown but for its body (the usual next page of a
    // window) keeps the document and takes the new body: no load, no new
    // document for the engine to set up.
    QString text;
    if (!decodePage(bytes, content.charset, &text))
        text.clear();
    d->show(bytes, contentType, baseUrl, content.charset, text);
}

void HtmlView::scrollToEnd()
{
    if (!d->currentIsPage)
        return;
    if (d->currentLoaded)
        d->runScroll();
    else
        d->scrollPending = true;
}

void HtmlView::takeFocus()
{
    d->view->setFocus(Qt::OtherFocusReason);
}

void HtmlView::fetchPlainText(const std::function<void(const QString &)> &callback) const
{
    d->page->toPlainText(callback);
}

QPointF HtmlView::scrollPosition() const
{
    return d->page->scrollPosition();
}

QWebEngineView *HtmlView::engineView() const
{
    return d->view;
}

} // namespace etikora
