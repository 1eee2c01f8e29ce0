#include "ArtworkCanvas.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace etikora {

namespace {

constexpr double kPinRadius = 11;
// The longest side of a page's picture: enough for a sharp page at the
// zooms a panel shows, small enough to render fast and to fit in memory.
constexpr int kMaxPictureSide = 4096;
constexpr int kDragThreshold = 4;

} // namespace

ArtworkCanvas::ArtworkCanvas(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("artworkCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(false);
}

void ArtworkCanvas::setPage(int page, QSizeF size)
{
    const bool samePage = page == m_page;
    m_page = page;
    m_view.page = size;
    if (!samePage) {
        m_picture = QImage();
        m_pictureAsked = QSize();
        m_line.reset();
    }
    applyView(m_view);
}

void ArtworkCanvas::setPicture(const QImage &picture)
{
    m_picture = picture;
    viewport()->update();
}

void ArtworkCanvas::setPins(const QList<NumberedPin> &pins, std::optional<OutlinePosition> current)
{
    m_pins = pins;
    m_current = current;
    viewport()->update();
}

void ArtworkCanvas::setMode(Mode mode)
{
    m_mode = mode;
    viewport()->setCursor(mode == Mode::Browse ? Qt::OpenHandCursor : Qt::CrossCursor);
    if (mode != Mode::Ruler && mode != Mode::Area)
        m_line.reset();
    viewport()->update();
}

void ArtworkCanvas::setZoom(double zoom)
{
    applyView(m_view.zoomedAt(QPointF(viewport()->width(), viewport()->height()) / 2, zoom));
}

void ArtworkCanvas::zoomBy(double factor)
{
    setZoom(m_view.zoom * factor);
}

void ArtworkCanvas::fitWidth()
{
    ArtworkView fitted = m_view;
    fitted.zoom = m_view.fitWidthZoom();
    fitted.scroll = QPointF();
    applyView(fitted);
}

void ArtworkCanvas::fitPage()
{
    ArtworkView fitted = m_view;
    fitted.zoom = m_view.fitPageZoom();
    fitted.scroll = QPointF();
    applyView(fitted);
}

QPoint ArtworkCanvas::viewPosition(QPointF artwork) const
{
    return m_view.toView(artwork).toPoint();
}

std::optional<NumberedPin> ArtworkCanvas::pinAt(QPoint pos) const
{
    // The last drawn lies on top, so it is found first.
    for (auto it = m_pins.crbegin(); it != m_pins.crend(); ++it) {
        if (it->pin.page != m_page)
            continue;
        const QPointF d = m_view.toView(it->pin.at) - QPointF(pos);
        if (std::hypot(d.x(), d.y()) <= kPinRadius)
            return *it;
    }
    return std::nullopt;
}

void ArtworkCanvas::applyView(const ArtworkView &view)
{
    const bool zoomed = view.zoom != m_view.zoom;
    m_view = view;
    m_view.viewport = viewport()->size();
    const QPointF limit = m_view.maxScroll();
    m_view.scroll = QPointF(std::clamp(m_view.scroll.x(), 0.0, limit.x()),
        std::clamp(m_view.scroll.y(), 0.0, limit.y()));
    syncScrollBars();
    askForPicture();
    viewport()->update();
    if (zoomed)
        Q_EMIT zoomChanged(m_view.zoom);
}

void ArtworkCanvas::syncScrollBars()
{
    m_updatingScrollBars = true;
    const QPointF limit = m_view.maxScroll();
    horizontalScrollBar()->setRange(0, int(std::ceil(limit.x())));
    verticalScrollBar()->setRange(0, int(std::ceil(limit.y())));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setValue(int(std::lround(m_view.scroll.x())));
    verticalScrollBar()->setValue(int(std::lround(m_view.scroll.y())));
    m_updatingScrollBars = false;
}

void ArtworkCanvas::askForPicture()
{
    if (m_page < 0 || m_view.page.isEmpty())
        return;
    const QSize wanted
        = renderSize(m_view.page, m_view.zoom * devicePixelRatioF(), kMaxPictureSide);
    if (wanted == m_pictureAsked)
        return;
    m_pictureAsked = wanted;
    Q_EMIT pictureWanted(m_page, wanted);
}

void ArtworkCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    applyView(m_view);
}

void ArtworkCanvas::scrollContentsBy(int, int)
{
    if (m_updatingScrollBars)
        return;
    m_view.scroll = QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->update();
}

QPointF ArtworkCanvas::artworkAt(QPointF viewPos) const
{
    const QPointF at = m_view.toArtwork(viewPos);
    return QPointF(std::clamp(at.x(), 0.0, m_view.page.width()),
        std::clamp(at.y(), 0.0, m_view.page.height()));
}

void ArtworkCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
    if (m_page < 0 || m_view.page.isEmpty())
        return;
    const QRectF pageRect(m_view.toView(QPointF(0, 0)),
        m_view.toView(QPointF(m_view.page.width(), m_view.page.height())));
    painter.fillRect(pageRect, Qt::white);
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pageRect, m_picture);
    }
    painter.setRenderHint(QPainter::Antialiasing);

    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    for (const NumberedPin &pin : m_pins) {
        if (pin.pin.page != m_page)
            continue;
        QPointF at = m_view.toView(pin.pin.at);
        if (m_dragPin && m_dragged && m_dragPin->number == pin.number)
            at = m_view.toView(m_dragNow);
        const bool current = m_current && pin.question == *m_current;
        const bool selected = m_selectedPin == pin.number;
        painter.setPen(QPen(selected ? QColor(0xff, 0xd0, 0x00) : Qt::white, selected ? 3 : 2));
        painter.setBrush(current ? QColor(0xd0, 0x10, 0x10) : QColor(0x20, 0x40, 0x90, 200));
        const double radius = current ? kPinRadius : kPinRadius - 2;
        painter.drawEllipse(at, radius, radius);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius),
            Qt::AlignCenter, QString::number(pin.number));
    }

    if (m_line) {
        const QPointF from = m_view.toView(m_line->p1());
        const QPointF to = m_view.toView(m_line->p2());
        painter.setPen(QPen(QColor(0x00, 0x90, 0x30), 2, Qt::DashLine));
        painter.setBrush(QColor(0x00, 0x90, 0x30, 40));
        if (m_mode == Mode::Area)
            painter.drawRect(QRectF(from, to).normalized());
        else
            painter.drawLine(from, to);
    }
}

void ArtworkCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_page < 0)
        return QAbstractScrollArea::mousePressEvent(event);
    m_pressPos = event->position().toPoint();
    m_dragged = false;
    m_dragPin.reset();
    m_dragStart.reset();
    if (m_mode == Mode::PlacePin) {
        Q_EMIT pinPlaced({ m_page, artworkAt(event->position()) });
        return;
    }
    if (const std::optional<NumberedPin> pin = pinAt(m_pressPos)) {
        m_dragPin = pin;
        m_dragNow = pin->pin.at;
        return;
    }
    if (m_mode == Mode::Ruler || m_mode == Mode::Area) {
        m_dragStart = artworkAt(event->position());
        m_line = QLineF(*m_dragStart, *m_dragStart);
        return;
    }
    m_panScroll = m_view.scroll;
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void ArtworkCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    if ((pos - m_pressPos).manhattanLength() >= kDragThreshold)
        m_dragged = true;
    if (m_dragPin) {
        m_dragNow = artworkAt(event->position());
    } else if (m_dragStart) {
        m_line = QLineF(*m_dragStart, artworkAt(event->position()));
    } else if (m_mode == Mode::Browse) {
        ArtworkView panned = m_view;
        panned.scroll = m_panScroll - QPointF(pos - m_pressPos);
        applyView(panned);
    }
    viewport()->update();
}

void ArtworkCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    if (m_mode == Mode::Browse)
        viewport()->setCursor(Qt::OpenHandCursor);
    if (m_dragPin) {
        const NumberedPin pin = *m_dragPin;
        m_dragPin.reset();
        m_selectedPin = pin.number;
        if (m_dragged)
            Q_EMIT pinMoved(pin, { m_page, artworkAt(event->position()) });
        else
            Q_EMIT pinClicked(pin);
        viewport()->update();
        return;
    }
    if (m_dragStart) {
        m_dragStart.reset();
        if (m_line && m_dragged) {
            if (m_mode == Mode::Area)
                Q_EMIT areaMeasured(QRectF(m_line->p1(), m_line->p2()).normalized());
            else
                Q_EMIT lineMeasured(*m_line);
        }
    }
}

void ArtworkCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return QAbstractScrollArea::wheelEvent(event);
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        applyView(m_view.zoomedAt(event->position(), m_view.zoom * std::pow(1.25, steps)));
    event->accept();
}

void ArtworkCanvas::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && m_selectedPin) {
        for (const NumberedPin &pin : std::as_const(m_pins)) {
            if (pin.number == *m_selectedPin) {
                m_selectedPin.reset();
                Q_EMIT pinRemoveRequested(pin);
                return;
            }
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ArtworkCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<NumberedPin> pin = pinAt(event->pos());
    if (!pin)
        return;
    QMenu menu(this);
    QAction *remove = menu.addAction(QStringLiteral("Usuń znacznik %1").arg(pin->number));
    if (menu.exec(event->globalPos()) == remove)
        Q_EMIT pinRemoveRequested(*pin);
}

} // namespace etikora
