#pragma once

#include "base/PageContent.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QWebEngineView;

namespace etikora {

class HtmlViewPage;

// The one HTML view of the application, used by every window that shows
// pages. It never browses: pages are handed over as bytes from memory. A link
// the user activates (a click or Enter, in the page or in any frame of it) is
// reported by linkActivated with its href as the page writes it, and never
// followed. Nothing the page starts by itself (a refresh, a frame, a form, a
// redirect) is reported or goes ahead. Scripts written in a page never run,
// no frame or plug-in content loads, and nothing remote loads. A new view
// holds the empty document "about:blank", unless a page is handed over
// before the event loop runs again.
class HtmlView : public QWidget
{
    Q_OBJECT

public:
    // Sets up the web engine for the views; runs once, before the
    // application object is created.
    static void prepareEngine();

    explicit HtmlView(QWidget *parent = nullptr);
    ~HtmlView() override;

    // Replaces the document by the page's bytes, with baseUrl (the
    // application folder) as base address so that full paths and "<appdir>"
    // references are found. Asynchronous; a later page wins over an earlier
    // one still loading. A page of more than 8 MB is not shown: a short page
    // says so instead, as it does when the engine's renderer dies. A page whose head is
    // the shown page's takes that page's place without a new document: its
    // body is exchanged and the view starts at its top, as after a load.
    void loadPage(const PageContent &content, const QUrl &baseUrl);

    // Brings the end of the page just handed over into view, once it has
    // finished loading.
    void scrollToEnd();

    // Gives the view the keyboard focus.
    void takeFocus();

    // For tests and diagnostics: the page's visible text, delivered
    // asynchronously, and the current vertical scroll position.
    void fetchPlainText(const std::function<void(const QString &)> &callback) const;
    QPointF scrollPosition() const;
    QWebEngineView *engineView() const;

Q_SIGNALS:
    // The user activated the link href, exactly as written in the page (not
    // resolved against the page's address, not percent-decoded).
    void linkActivated(const QString &href);
    // A page handed over by loadPage has finished loading, its pictures
    // included.
    void pageLoaded(bool ok);
    // The engine has drawn the loaded page (and the scroll asked for it): it
    // has begun the frame after the one that showed it. Comes only after
    // pageLoaded(true), and only while the view is shown.
    void pagePainted();
    // The view reports that scrollToEnd has taken effect.
    void scrolledToEnd();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace etikora
