#include "WindowState.h"

#include "ArtworkPanel.h"

#include "base/WindowPlacement.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace etikora {

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kSplitterKey = QStringLiteral("window/splitter");
const QString kArtworkShownKey = QStringLiteral("window/artworkPanel");
const QString kArtworkWidthKey = QStringLiteral("window/artworkPanelWidth");

// The screens' available areas, the primary screen first.
QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace

WindowState::WindowState(QMainWindow *window, QSettings *settings)
    : QObject(window)
    , m_window(window)
    , m_settings(settings)
{
    restore();
    fitToScreens();
    window->installEventFilter(this);
}

bool WindowState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Close) {
        save();
    } else if (event->type() == QEvent::Show && !m_shown) {
        // Once the window is on screen the desktop has told its real frame,
        // which the fit before could only guess.
        m_shown = true;
        QTimer::singleShot(0, this, [this] { fitToScreens(); });
    }
    return false;
}

void WindowState::restore()
{
    if (!m_settings)
        return;
    // A state that does not read leaves the window's default as it is.
    m_window->restoreGeometry(m_settings->value(kGeometryKey).toByteArray());
    if (QSplitter *split = splitter())
        split->restoreState(m_settings->value(kSplitterKey).toByteArray());
    if (auto *panel = m_window->findChild<ArtworkPanel *>())
        panel->setRememberedWidth(m_settings->value(kArtworkWidthKey, 0).toInt());
    if (auto *shown = m_window->findChild<QAction *>(QStringLiteral("artworkPanelAction")))
        shown->setChecked(m_settings->value(kArtworkShownKey, false).toBool());
}

void WindowState::save()
{
    if (!m_settings)
        return;
    m_settings->setValue(kGeometryKey, m_window->saveGeometry());
    // On the start page the outline is hidden and its width means nothing;
    // the width from the last product stays.
    QSplitter *split = splitter();
    if (split && split->count() > 0 && !split->widget(0)->isHidden())
        m_settings->setValue(kSplitterKey, split->saveState());
    if (auto *panel = m_window->findChild<ArtworkPanel *>()) {
        m_settings->setValue(
            kArtworkWidthKey, panel->isVisible() ? panel->width() : panel->rememberedWidth());
    }
    if (auto *shown = m_window->findChild<QAction *>(QStringLiteral("artworkPanelAction")))
        m_settings->setValue(kArtworkShownKey, shown->isChecked());
}

void WindowState::fitToScreens()
{
    // A maximised window takes the screen it is on; the desktop puts it on
    // one that is present.
    if (m_window->isMaximized() || m_window->isFullScreen())
        return;
    // Before the window is first shown the desktop has not told its frame;
    // room is left for a title bar of the style's height.
    QMargins frame;
    if (const QWindow *handle = m_window->windowHandle())
        frame = handle->frameMargins();
    if (frame.isNull())
        frame = QMargins(0, m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    // A window's position is its frame's, its size its client area's.
    const QRect frameRect(m_window->pos(), m_window->size().grownBy(frame));
    const QRect fitted = fitOnScreens(frameRect, availableScreenAreas());
    if (fitted == frameRect)
        return;
    m_window->resize(fitted.size().shrunkBy(frame));
    m_window->move(fitted.topLeft());
}

QSplitter *WindowState::splitter() const
{
    return m_window->findChild<QSplitter *>(QStringLiteral("splitter"));
}

} // namespace etikora
