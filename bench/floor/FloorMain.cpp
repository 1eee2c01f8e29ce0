// The floor the benchmark holds Etikora's page view against: the least a
// Qt WebEngine program does to show one page after another. It shows the
// pages of a folder (page-0.html, page-1.html … in UTF-8) in a plain
// QWebEngineView with the engine's defaults, either each as a new document
// through setHtml or, after the first, by replacing the body of the document
// shown. A page counts as painted when the engine has begun the frame after
// the one that showed it, found as Etikora's view finds it: an animation
// frame's callback, in a script world of the program's own, posts a task
// that reports back.
//
//   etikora-bench-floor --mode=sethtml|swap --pages=FOLDER --size=WxH
//                       [--keys] [--position=X,Y]
//
// It prints "probe pagepainted MS NS" once the first page is painted (MS
// since the process started, NS on the monotonic clock), then "probe ready"
// and waits for a line on standard input; then shows every other page in
// turn, printing "probe step MS" for each, and "probe done" at the end.
//
// With --keys it is driven as a person drives Etikora: each press of
// Ctrl+Shift+T (Etikora's TAK) in the window shows the next page, and a
// line on standard input ends the program.

#include "base/MonotonicClock.h"
#include "base/Platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdio>

namespace {

constexpr int kPauseMs = 20;

const char paintWatchScript[] = R"js(
window.requestAnimationFrame(function () {
    window.requestAnimationFrame(function () { document.title = 'painted %1'; });
});
)js";

// The swap and the paint watch go as one script, as in Etikora's view.
const char swapScript[] = R"js(
document.body.innerHTML = %1[0];
window.scrollTo({ left: 0, top: 0, behavior: 'instant' });
window.requestAnimationFrame(function () {
    window.requestAnimationFrame(function () { document.title = 'painted %2'; });
});
)js";

void report(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The part of a page between its body's start tag and its end tag.
QString bodyOf(const QString &page)
{
    const qsizetype open = page.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    const qsizetype start = open < 0 ? -1 : page.indexOf(QLatin1Char('>'), open);
    const qsizetype end = page.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
    if (start < 0 || end < start)
        return page;
    return page.mid(start + 1, end - start - 1);
}

class Floor : public QObject
{
public:
    Floor(bool swap, bool keys, QStringList pages, const QUrl &base)
        : m_swap(swap)
        , m_keys(keys)
        , m_pages(std::move(pages))
        , m_base(base)
        , m_input(etikora::platform::standardInput(), QSocketNotifier::Read)
    {
        m_input.setEnabled(false);
        connect(&m_input, &QSocketNotifier::activated, this, [this] {
            char buffer[256];
            [[maybe_unused]] const qint64 count
                = etikora::platform::readStandardInput(buffer, sizeof buffer);
            m_input.setEnabled(false);
            if (m_keys) {
                QApplication::quit();
                return;
            }
            m_next = 1;
            showNext();
        });
        // The key reaches the program as Etikora's answer does: through a
        // window-wide action shortcut, past the engine's own key handling.
        m_nextPage.setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
        m_nextPage.setShortcutContext(Qt::WindowShortcut);
        m_view.addAction(&m_nextPage);
        connect(&m_nextPage, &QAction::triggered, this, [this] {
            if (m_keys && m_next > 0)
                showNext();
        });
        connect(m_view.page(), &QWebEnginePage::loadFinished, this, [this](bool) { watchPaint(); });
        connect(m_view.page(), &QWebEnginePage::titleChanged, this,
            [this](const QString &title) { onTitle(title); });
    }

    void start(const QSize &size, const QPoint &position)
    {
        m_view.resize(size);
        m_view.move(position);
        m_view.show();
        m_view.setHtml(m_pages.value(0), m_base);
    }

private:
    void watchPaint()
    {
        ++m_token;
        m_view.page()->runJavaScript(
            QString::fromLatin1(paintWatchScript).arg(m_token), QWebEngineScript::ApplicationWorld);
    }

    void onTitle(const QString &title)
    {
        if (title != QStringLiteral("painted %1").arg(m_token))
            return;
        if (m_next == 0) {
            report("probe pagepainted "
                + QByteArray::number(etikora::platform::msSinceProcessStart(), 'f', 0) + ' '
                + QByteArray::number(etikora::monotonicNs()));
            if (m_keys) {
                m_next = 1;
                report("probe ready");
                m_input.setEnabled(true);
                return;
            }
            // The memory is weighed while the program idles; a line on
            // standard input starts the pages.
            QTimer::singleShot(3000, this, [this] {
                report("probe ready");
                m_input.setEnabled(true);
            });
            return;
        }
        report("probe step "
            + QByteArray::number(double(etikora::monotonicNs() - m_stepStart) / 1e6, 'f', 3));
        ++m_next;
        if (m_keys)
            return;
        // The same short pause as the benchmark leaves before each answer:
        // 20 ms and a part of a frame, different each time.
        QTimer::singleShot(kPauseMs + m_next * 7 % 17, this, [this] { showNext(); });
    }

    void showNext()
    {
        if (m_next >= m_pages.size()) {
            report("probe done");
            QApplication::quit();
            return;
        }
        m_stepStart = etikora::monotonicNs();
        if (!m_swap) {
            m_view.setHtml(m_pages.at(m_next), m_base);
            return;
        }
        const QString body
            = QString::fromUtf8(QJsonDocument(QJsonArray { bodyOf(m_pages.at(m_next)) })
                                    .toJson(QJsonDocument::Compact));
        ++m_token;
        m_view.page()->runJavaScript(
            QString::fromLatin1(swapScript).arg(body, QString::number(m_token)),
            QWebEngineScript::ApplicationWorld);
    }

    bool m_swap = false;
    bool m_keys = false;
    QStringList m_pages;
    QUrl m_base;
    QWebEngineView m_view;
    QAction m_nextPage;
    QSocketNotifier m_input;
    int m_next = 0;
    int m_token = 0;
    qint64 m_stepStart = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    bool swap = false;
    bool keys = false;
    QString folder;
    QSize size(900, 600);
    QPoint position;
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        if (argument == QLatin1String("--mode=swap"))
            swap = true;
        else if (argument == QLatin1String("--mode=sethtml"))
            swap = false;
        else if (argument == QLatin1String("--keys"))
            keys = true;
        else if (argument.startsWith(QLatin1String("--position="))) {
            const QStringList parts = argument.mid(11).split(QLatin1Char(','));
            position = QPoint(parts.value(0).toInt(), parts.value(1).toInt());
        } else if (argument.startsWith(QLatin1String("--pages=")))
            folder = argument.mid(8);
        else if (argument.startsWith(QLatin1String("--size="))) {
            const QStringList parts = argument.mid(7).split(QLatin1Char('x'));
            size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        } else {
            std::fputs("usage: etikora-bench-floor --mode=sethtml|swap --pages=FOLDER "
                       "--size=WxH [--keys] [--position=X,Y]\n",
                stderr);
            return 2;
        }
    }
    QStringList pages;
    for (int i = 0;; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("page-%1.html").arg(i)));
        if (!file.open(QIODevice::ReadOnly))
            break;
        pages << QString::fromUtf8(file.readAll());
    }
    if (pages.isEmpty()) {
        std::fputs("etikora-bench-floor: no pages found\n", stderr);
        return 1;
    }
    Floor floor(swap, keys, pages, QUrl::fromLocalFile(folder + QLatin1Char('/')));
    floor.start(size, position);
    return app.exec();
}
