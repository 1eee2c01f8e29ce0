#pragma once

#include <QtGlobal>

class QEventLoop;

namespace etikora {

class HtmlView;

// Counts the pages a view reports as loaded and as painted, so that each
// measurement starts with the engine idle and can wait for what a person
// waits for.
class PageWatch
{
public:
    explicit PageWatch(HtmlView *view);

    int loaded() const { return m_loaded; }
    qint64 lastLoadNs() const { return m_lastLoadNs; }
    int painted() const { return m_painted; }
    qint64 lastPaintNs() const { return m_lastPaintNs; }

    // Waits until more than `count` pages have loaded; false on time-out.
    bool waitBeyond(int count, int timeoutMs = 30000);
    // Waits until more than `count` pages have been painted; false on
    // time-out.
    bool waitPaintedBeyond(int count, int timeoutMs = 30000);

    // Lets pending events run for a while (layout, paint, engine messages).
    static void settle(int ms);

private:
    bool waitFor(const int &counter, int count, int timeoutMs, const char *what);

    int m_loaded = 0;
    qint64 m_lastLoadNs = 0;
    int m_painted = 0;
    qint64 m_lastPaintNs = 0;
    QEventLoop *m_loop = nullptr;
};

} // namespace etikora
