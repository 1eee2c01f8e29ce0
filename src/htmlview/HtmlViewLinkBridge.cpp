#include "HtmlViewLinkBridge.h"

namespace etikora {

HtmlViewLinkBridge::HtmlViewLinkBridge(QObject *parent)
    : QObject(parent)
{ }

QString HtmlViewLinkBridge::channelName()
{
    return QStringLiteral("etikoraLinks");
}

void HtmlViewLinkBridge::report(const QString &url)
{
    Q_EMIT linkClicked(url);
}

void HtmlViewLinkBridge::reportReady(double generation)
{
    if (generation >= 0)
        Q_EMIT pageReady(quint64(generation));
}

void HtmlViewLinkBridge::reportPainted(double generation)
{
    if (generation >= 0)
        Q_EMIT pagePainted(quint64(generation));
}

} // namespace etikora
