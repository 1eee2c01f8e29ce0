#include "FrameGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace etikora {

namespace {

int viewsHoldMs = FrameGate::kLongestHoldMs;

} // namespace

int FrameGate::viewsLongestHoldMs()
{
    return viewsHoldMs;
}

void FrameGate::setViewsLongestHoldMs(int ms)
{
    viewsHoldMs = ms;
}

FrameGate::FrameGate(QWidget *view, int longestHoldMs, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(longestHoldMs);
    connect(&m_timeout, &QTimer::timeout, this, &FrameGate::release);
}

FrameGate::~FrameGate()
{
    release();
}

void FrameGate::hold()
{
    QWidget *window = m_view->window();
    QWidget *source = m_view->focusProxy();
    if (!window->isVisible() || !source)
        return;
    if (m_window != window || m_frameSource != source) {
        release();
        m_window = window;
        m_frameSource = source;
        m_window->installEventFilter(this);
        m_frameSource->installEventFilter(this);
    }
    m_timeout.start();
}

void FrameGate::release()
{
    m_timeout.stop();
    if (!m_window && !m_withheld)
        return;
    if (m_frameSource)
        m_frameSource->removeEventFilter(this);
    m_frameSource = nullptr;
    if (m_window) {
        m_window->removeEventFilter(this);
        // The window made its request once and waits for it to be answered
        // before it makes another.
        if (m_withheld)
            QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest));
    }
    m_window = nullptr;
    m_withheld = false;
}

bool FrameGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::UpdateRequest) {
        m_withheld = true;
        return true;
    }
    // The engine's frame reaches the view's widget as a request to draw it
    // again, which the widget answers by updating itself in the window.
    if (watched == m_frameSource
        && (event->type() == QEvent::Timer || event->type() == QEvent::UpdateRequest))
        release();
    return false;
}

} // namespace etikora
