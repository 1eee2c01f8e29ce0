#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Refuses every request that would leave the machine. Pages are built by the
// application and show only local pictures and style sheets; a web link is
// reported to the view's owner before any request is made, so nothing of the
// application needs the network inside a view.
class HtmlViewRequestBlocker : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit HtmlViewRequestBlocker(QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    static bool isRemote(const QUrl &url);
};
