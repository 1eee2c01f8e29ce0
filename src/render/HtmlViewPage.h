#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// The page behind an HtmlView. It lets through only the navigations the view
// starts itself; every other request (a meta refresh, a form, a frame) goes to
// the view's decision and is carried out only when the view allows it. It
// never opens a window.
class HtmlViewPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // Returns true to let a navigation that the view did not start go ahead.
    using ForeignNavigationDecision = std::function<bool(const QUrl &url, bool isMainFrame)>;

    HtmlViewPage(QWebEngineProfile *profile, QObject *parent);

    void setForeignNavigationDecision(ForeignNavigationDecision decision);

    // Navigates to url as the view's own navigation, which is not reported.
    void navigateOwn(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    QUrl m_ownUrl;
    ForeignNavigationDecision m_decision;
};
