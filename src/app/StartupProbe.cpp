#include "StartupProbe.h"
#include "base/MonotonicClock.h"

#include "base/AppError.h"
#include "base/Platform.h"
#include "htmlview/HtmlView.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <cstdio>

namespace etikora {

namespace {

// The item after item in outline order: its first child, else its next
// sibling, else the next sibling of the nearest ancestor that has one.
QModelIndex itemAfter(const QModelIndex &item)
{
    if (!item.isValid())
        return {};
    const QAbstractItemModel *model = item.model();
    if (model->rowCount(item) > 0)
        return model->index(0, 0, item);
    for (QModelIndex at = item; at.isValid(); at = at.parent()) {
        if (at.row() + 1 < model->rowCount(at.parent()))
            return model->index(at.row() + 1, 0, at.parent());
    }
    return {};
}

void report(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void reportMoment(const char *what)
{
    report(QByteArray("probe ") + what + ' '
        + QByteArray::number(platform::msSinceProcessStart(), 'f', 0) + ' '
        + QByteArray::number(monotonicNs()));
}

class StartupProbe final : public QObject
{
public:
    explicit StartupProbe(MainWindow &mainWindow)
        : QObject(&mainWindow)
        , m_window(mainWindow)
        , m_input(platform::standardInput(), QSocketNotifier::Read, this)
    {
        m_window.installEventFilter(this);
        if (auto *view = m_window.findChild<HtmlView *>(QStringLiteral("pageView"))) {
            connect(view, &HtmlView::pageLoaded, this, [this] { pageLoaded(); });
            // The start page on screen: what a person waits for after
            // starting the program.
            connect(view, &HtmlView::pagePainted, this, [this] {
                if (!m_pagePainted) {
                    m_pagePainted = true;
                    reportMoment("pagepainted");
                }
            });
        }
        m_input.setEnabled(false);
        connect(&m_input, &QSocketNotifier::activated, this, [this] { readInput(); });
        // A start page that never reports must not keep the benchmark waiting.
        QTimer::singleShot(20000, this, [this] { becomeReady(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            reportMoment("shown");
            if (QWindow *handle = m_window.windowHandle())
                handle->installEventFilter(this);
        } else if (watched == m_window.windowHandle() && event->type() == QEvent::Expose
            && !m_painted && m_window.windowHandle()->isExposed()) {
            // The window paints itself while it handles this event; the
            // moment after is the first frame on screen.
            m_painted = true;
            QTimer::singleShot(0, this, [] { reportMoment("painted"); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void pageLoaded()
    {
        if (!m_ready) {
            becomeReady();
            return;
        }
        if (m_waitingForOpen) {
            m_waitingForOpen = false;
            report("probe opened " + QByteArray::number(m_clock.elapsed()));
        } else if (m_waitingForSelect) {
            m_waitingForSelect = false;
            report("probe selected");
        } else if (m_pagesLeft > 0) {
            --m_pagesLeft;
            showNextPage();
        }
    }

    void becomeReady()
    {
        if (m_ready)
            return;
        m_ready = true;
        report("probe ready");
        m_input.setEnabled(true);
    }

    void readInput()
    {
        char buffer[4096];
        const qint64 count = platform::readStandardInput(buffer, sizeof buffer);
        if (count <= 0) {
            m_input.setEnabled(false);
            return;
        }
        m_pending.append(buffer, count);
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray command = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            try {
                run(command);
            } catch (const std::exception &error) {
                report("probe error " + exceptionMessage(error).toUtf8());
            }
        }
    }

    void run(const QByteArray &command)
    {
        if (command.startsWith("open ")) {
            const QString path = QString::fromUtf8(command.mid(5));
            m_clock.start();
            m_waitingForOpen = true;
            m_window.openFile(path);
        } else if (command.startsWith("pages ")) {
            m_pagesAsked = command.mid(6).toInt();
            m_pagesLeft = m_pagesAsked;
            m_clock.start();
            showNextPage();
        } else if (command.startsWith("select ")) {
            select(command.mid(7).split(' '));
        } else if (command == "area") {
            reportArea();
        } else if (command == "quit") {
            QApplication::quit();
        } else {
            report("probe error unknown command " + command);
        }
    }

    // Groups stand at the outline's top level, their questions below.
    void select(const QList<QByteArray> &position)
    {
        QTreeView *outline = m_window.findChild<QTreeView *>(QStringLiteral("outlineView"));
        const QAbstractItemModel *model = outline ? outline->model() : nullptr;
        const QModelIndex group
            = model ? model->index(position.value(0).toInt(), 0) : QModelIndex();
        const QModelIndex item
            = group.isValid() ? model->index(position.value(1).toInt(), 0, group) : QModelIndex();
        if (!item.isValid()) {
            report("probe error no outline item " + position.join(' '));
            return;
        }
        if (outline->currentIndex() == item) {
            report("probe selected");
            return;
        }
        m_waitingForSelect = true;
        outline->setCurrentIndex(item);
    }

    void reportArea()
    {
        const QWidget *view = m_window.findChild<QWidget *>(QStringLiteral("pageView"));
        if (!view) {
            report("probe error no page view");
            return;
        }
        // The view may stand out of the window by its frame; what is not in
        // the window is not on screen.
        const QRect area = QRect(view->mapTo(&m_window, QPoint(0, 0)), view->size())
                               .intersected(m_window.rect());
        const qreal scale = m_window.devicePixelRatioF();
        report("probe area " + QByteArray::number(qRound(area.x() * scale)) + ' '
            + QByteArray::number(qRound(area.y() * scale)) + ' '
            + QByteArray::number(qRound(area.width() * scale)) + ' '
            + QByteArray::number(qRound(area.height() * scale)));
    }

    // Selects the next outline item; its page is handed to the view, which
    // reports back through pageLoaded.
    void showNextPage()
    {
        QTreeView *outline = m_window.findChild<QTreeView *>(QStringLiteral("outlineView"));
        const QModelIndex next
            = m_pagesLeft > 0 && outline ? itemAfter(outline->currentIndex()) : QModelIndex();
        if (!next.isValid()) {
            report("probe pages " + QByteArray::number(m_pagesAsked - m_pagesLeft) + ' '
                + QByteArray::number(m_clock.elapsed()));
            m_pagesLeft = 0;
            return;
        }
        outline->setCurrentIndex(next);
    }

    MainWindow &m_window;
    QSocketNotifier m_input;
    QByteArray m_pending;
    QElapsedTimer m_clock;
    bool m_shown = false;
    bool m_painted = false;
    bool m_pagePainted = false;
    bool m_ready = false;
    bool m_waitingForOpen = false;
    bool m_waitingForSelect = false;
    int m_pagesAsked = 0;
    int m_pagesLeft = 0;
};

} // namespace

void installStartupProbe(MainWindow &mainWindow)
{
    if (qEnvironmentVariableIsEmpty("ETIKORA_STARTUP_PROBE"))
        return;
    new StartupProbe(mainWindow);
}

} // namespace etikora
