#pragma once

#include <QObject>

namespace etikora {

// The object that the view's own script in a page talks to over the web
// channel. It is the only thing published to that script, so the script can
// do nothing but report a clicked link and the progress of a page the view
// has put in place.
class HtmlViewLinkBridge : public QObject
{
    Q_OBJECT

public:
    explicit HtmlViewLinkBridge(QObject *parent = nullptr);

    // The name under which the script finds this object.
    static QString channelName();

public Q_SLOTS:
    void report(const QString &url);
    // The body of the view's navigation `generation` is in place and its
    // pictures have loaded or failed.
    void reportReady(double generation);
    // The engine has started the frame after the one that first showed the
    // page of navigation `generation`.
    void reportPainted(double generation);

Q_SIGNALS:
    void linkClicked(const QString &url);
    void pageReady(quint64 generation);
    void pagePainted(quint64 generation);
};

} // namespace etikora
