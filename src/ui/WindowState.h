#pragma once

#include <QObject>

class QMainWindow;
class QSettings;
class QSplitter;

namespace etikora {

// Keeps the main window's place, size and maximised state, and the split
// between the outline and the page, and whether the artwork panel shows and
// its width, in the user's settings from one run to
// the next. Made once the window has its default size and its controls:
// it restores what the settings hold, fits the window to the screens now
// present (also the default size, which may be larger than a small or
// highly scaled screen) and saves again whenever the window is closed.
// Without settings it only fits the window.
class WindowState final : public QObject
{
    Q_OBJECT

public:
    WindowState(QMainWindow *window, QSettings *settings);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore();
    void save();
    void fitToScreens();
    QSplitter *splitter() const;

    QMainWindow *m_window;
    QSettings *m_settings;
    bool m_shown = false;
};

} // namespace etikora
