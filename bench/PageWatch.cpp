#include "PageWatch.h"

#include "Output.h"
#include "base/MonotonicClock.h"
#include "htmlview/HtmlView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace etikora {

PageWatch::PageWatch(HtmlView *view)
{
    QObject::connect(view, &HtmlView::pageLoaded, view, [this] {
        ++m_loaded;
        m_lastLoadNs = monotonicNs();
        if (m_loop)
            m_loop->quit();
    });
    QObject::connect(view, &HtmlView::pagePainted, view, [this] {
        ++m_painted;
        m_lastPaintNs = monotonicNs();
        if (m_loop)
            m_loop->quit();
    });
}

bool PageWatch::waitFor(const int &counter, int count, int timeoutMs, const char *what)
{
    QElapsedTimer clock;
    clock.start();
    while (counter <= count && clock.elapsed() < timeoutMs) {
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(
            std::max<qint64>(1, timeoutMs - clock.elapsed()), &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
    }
    if (counter <= count)
        progress(QStringLiteral("the view did not report a page %1 within %2 ms")
                     .arg(QLatin1String(what))
                     .arg(timeoutMs));
    return counter > count;
}

bool PageWatch::waitBeyond(int count, int timeoutMs)
{
    return waitFor(m_loaded, count, timeoutMs, "loaded");
}

bool PageWatch::waitPaintedBeyond(int count, int timeoutMs)
{
    return waitFor(m_painted, count, timeoutMs, "painted");
}

void PageWatch::settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace etikora
