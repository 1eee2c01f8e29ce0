#include "HtmlViewRequestBlocker.h"

#include <QUrl>

HtmlViewRequestBlocker::HtmlViewRequestBlocker(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{ }

bool HtmlViewRequestBlocker::isRemote(const QUrl &url)
{
    static const QStringList remoteSchemes = {
        QStringLiteral("http"),
        QStringLiteral("https"),
        QStringLiteral("ws"),
        QStringLiteral("wss"),
        QStringLiteral("ftp"),
    };
    return remoteSchemes.contains(url.scheme(), Qt::CaseInsensitive);
}

void HtmlViewRequestBlocker::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (isRemote(info.requestUrl()))
        info.block(true);
}
