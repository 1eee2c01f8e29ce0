#include "ScreenWatch.h"

#include <QString>

#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>

// Xlib's macros (None, Bool, Status …) collide with Qt's names; they come
// last and stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace etikora {

namespace {

// Windows come and go while they are looked at; an error about one that
// has gone is expected and must not end the benchmark, as Xlib's default
// handler would.
int lastError = 0;

int noteError(::Display *, XErrorEvent *event)
{
    lastError = event->error_code;
    return 0;
}

} // namespace

struct ScreenWatch::Connection
{
    ::Display *x = nullptr;
    QString problem;
    Window window = 0;
    QRect area;
    QList<QRect> masked;
    XImage *image = nullptr;
    XShmSegmentInfo segment {};
    std::vector<char> previous;
    bool first = true;

    void release()
    {
        if (!image)
            return;
        XShmDetach(x, &segment);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
        image = nullptr;
    }

    qint64 pidOf(Window candidate) const
    {
        static const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        qint64 pid = -1;
        if (XGetWindowProperty(x, candidate, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                &count, &after, &data)
                == Success
            && data && count == 1 && format == 32)
            pid = qint64(*reinterpret_cast<unsigned long *>(data));
        if (data)
            XFree(data);
        return pid;
    }

    // The shown top-level windows of pid with their places, lowest first.
    std::vector<std::pair<Window, QRect>> windowsOf(qint64 pid) const
    {
        std::vector<std::pair<Window, QRect>> found;
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
            return found;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(x, children[i], &attributes)
                || attributes.map_state != IsViewable || pidOf(children[i]) != pid)
                continue;
            found.push_back({ children[i],
                QRect(attributes.x, attributes.y, attributes.width, attributes.height) });
        }
        if (children)
            XFree(children);
        return found;
    }
};

ScreenWatch::ScreenWatch()
    : m_connection(std::make_unique<Connection>())
{
    XSetErrorHandler(noteError);
    m_connection->x = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!m_connection->x)
        m_connection->problem = QStringLiteral("no X display");
    else if (!XShmQueryExtension(m_connection->x))
        m_connection->problem = QStringLiteral("the X display has no MIT-SHM");
    else if (!XTestQueryExtension(m_connection->x, &event, &error, &major, &minor))
        m_connection->problem = QStringLiteral("the X display has no XTest");
}

ScreenWatch::~ScreenWatch()
{
    if (!m_connection->x)
        return;
    m_connection->release();
    XCloseDisplay(m_connection->x);
}

QString ScreenWatch::problem() const
{
    return m_connection->problem;
}

unsigned long ScreenWatch::findWindow(qint64 pid, const QSize &minSize) const
{
    Window best = 0;
    qint64 bestArea = 0;
    for (const auto &[window, rect] : m_connection->windowsOf(pid)) {
        const qint64 area = qint64(rect.width()) * rect.height();
        if (rect.width() >= minSize.width() && rect.height() >= minSize.height()
            && area > bestArea) {
            best = window;
            bestArea = area;
        }
    }
    return best;
}

QRect ScreenWatch::windowRect(unsigned long window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_connection->x, window, &attributes))
        return {};
    return QRect(attributes.x, attributes.y, attributes.width, attributes.height);
}

QList<QRect> ScreenWatch::coveringWindows(qint64 pid, unsigned long window) const
{
    const QRect place = windowRect(window);
    QList<QRect> covering;
    for (const auto &[other, rect] : m_connection->windowsOf(pid)) {
        if (other != window && rect.intersects(place))
            covering << rect.intersected(place).translated(-place.topLeft());
    }
    return covering;
}

bool ScreenWatch::watch(unsigned long window, const QRect &area, const QList<QRect> &masked)
{
    Connection &d = *m_connection;
    d.release();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d.x, window, &attributes))
        return false;
    d.image = XShmCreateImage(d.x, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
        &d.segment, unsigned(area.width()), unsigned(area.height()));
    if (!d.image)
        return false;
    const size_t bytes = size_t(d.image->bytes_per_line) * size_t(area.height());
    d.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    d.segment.shmaddr = d.image->data = static_cast<char *>(shmat(d.segment.shmid, nullptr, 0));
    d.segment.readOnly = False;
    XShmAttach(d.x, &d.segment);
    XSync(d.x, False);
    // The segment goes once both sides have let go of it.
    shmctl(d.segment.shmid, IPC_RMID, nullptr);
    d.window = window;
    d.area = area;
    d.masked.clear();
    for (const QRect &rect : masked)
        d.masked << rect.translated(-area.topLeft()).intersected(QRect(QPoint(), area.size()));
    d.previous.assign(bytes, 0);
    d.first = true;
    return true;
}

bool ScreenWatch::look()
{
    Connection &d = *m_connection;
    lastError = 0;
    if (!d.image || !XShmGetImage(d.x, d.window, d.image, d.area.x(), d.area.y(), AllPlanes)
        || lastError != 0)
        return false;
    const int bytesPerPixel = d.image->bits_per_pixel / 8;
    const qsizetype line = d.image->bytes_per_line;
    bool changed = d.first;
    d.first = false;
    // Row by row, leaving out the masked columns of each row.
    for (int y = 0; y < d.area.height() && !changed; ++y) {
        const char *now = d.image->data + y * line;
        const char *before = d.previous.data() + y * line;
        int x = 0;
        for (const QRect &mask : d.masked) {
            if (y < mask.top() || y > mask.bottom() || mask.left() < x)
                continue;
            changed = changed
                || std::memcmp(now + x * bytesPerPixel, before + x * bytesPerPixel,
                       size_t(mask.left() - x) * size_t(bytesPerPixel))
                    != 0;
            x = mask.right() + 1;
        }
        changed = changed
            || std::memcmp(now + x * bytesPerPixel, before + x * bytesPerPixel,
                   size_t(std::max(0, d.area.width() - x)) * size_t(bytesPerPixel))
                != 0;
    }
    if (changed)
        std::memcpy(d.previous.data(), d.image->data, d.previous.size());
    return changed;
}

void ScreenWatch::focus()
{
    Connection &d = *m_connection;
    XRaiseWindow(d.x, d.window);
    XSetInputFocus(d.x, d.window, RevertToParent, CurrentTime);
    XSync(d.x, False);
}

void ScreenWatch::pressControlShift(char letter)
{
    ::Display *x = m_connection->x;
    const KeyCode control = XKeysymToKeycode(x, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
    const KeyCode key = XKeysymToKeycode(x, XStringToKeysym(std::string(1, letter).c_str()));
    for (const KeyCode code : { control, shift, key })
        XTestFakeKeyEvent(x, code, True, CurrentTime);
    for (const KeyCode code : { key, shift, control })
        XTestFakeKeyEvent(x, code, False, CurrentTime);
    XFlush(x);
}

} // namespace etikora
