#include "ArtworkGeometry.h"

#include <QSize>

#include <algorithm>
#include <cmath>

namespace etikora {

QSizeF ArtworkView::contentSize() const
{
    return QSizeF(page.width() * zoom + 2 * kMargin, page.height() * zoom + 2 * kMargin);
}

QPointF ArtworkView::maxScroll() const
{
    const QSizeF content = contentSize();
    return QPointF(std::max(0.0, content.width() - viewport.width()),
        std::max(0.0, content.height() - viewport.height()));
}

QPointF ArtworkView::origin() const
{
    const QSizeF content = contentSize();
    const double x = content.width() < viewport.width()
        ? (viewport.width() - content.width()) / 2 + kMargin
        : kMargin - scroll.x();
    const double y = content.height() < viewport.height()
        ? (viewport.height() - content.height()) / 2 + kMargin
        : kMargin - scroll.y();
    return QPointF(x, y);
}

QPointF ArtworkView::toView(QPointF artwork) const
{
    return origin() + artwork * zoom;
}

QPointF ArtworkView::toArtwork(QPointF view) const
{
    return (view - origin()) / zoom;
}

double ArtworkView::fitWidthZoom() const
{
    if (page.width() <= 0)
        return zoom;
    return std::clamp((viewport.width() - 2 * kMargin) / page.width(), kMinZoom, kMaxZoom);
}

double ArtworkView::fitPageZoom() const
{
    if (page.height() <= 0)
        return fitWidthZoom();
    const double byHeight = (viewport.height() - 2 * kMargin) / page.height();
    return std::clamp(std::min(fitWidthZoom(), byHeight), kMinZoom, kMaxZoom);
}

ArtworkView ArtworkView::zoomedAt(QPointF anchor, double newZoom) const
{
    const QPointF artwork = toArtwork(anchor);
    ArtworkView zoomed = *this;
    zoomed.zoom = std::clamp(newZoom, kMinZoom, kMaxZoom);
    zoomed.scroll = QPointF();
    // Unscrolled, the point lies at toView(artwork); the scroll takes it back
    // under the anchor, within what the scroll bars can reach.
    const QPointF shift = zoomed.toView(artwork) - anchor;
    const QPointF limit = zoomed.maxScroll();
    zoomed.scroll
        = QPointF(std::clamp(shift.x(), 0.0, limit.x()), std::clamp(shift.y(), 0.0, limit.y()));
    return zoomed;
}

double physicalZoom(double millimetresPerUnit, double screenDpi)
{
    return millimetresPerUnit / 25.4 * screenDpi;
}

QSize renderSize(QSizeF pageSize, double zoom, int maxSide)
{
    double width = pageSize.width() * zoom;
    double height = pageSize.height() * zoom;
    const double longest = std::max(width, height);
    if (longest > maxSide) {
        width *= maxSide / longest;
        height *= maxSide / longest;
    }
    return QSize(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height))));
}

std::optional<double> millimetresPerPixel(double dotsPerMetre)
{
    if (!(dotsPerMetre > 0) || !std::isfinite(dotsPerMetre))
        return std::nullopt;
    return 1000.0 / dotsPerMetre;
}

namespace {

quint32 bigEndian(QByteArrayView bytes, qsizetype at, int length)
{
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

std::optional<double> pngDotsPerMetre(QByteArrayView png)
{
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const quint32 length = bigEndian(png, at, 4);
        const QByteArrayView type = png.sliced(at + 4, 4);
        if (type == "IDAT" || length > quint32(png.size() - at - 8))
            break;
        if (type == "pHYs" && length >= 9) {
            const quint32 x = bigEndian(png, at + 8, 4);
            if (quint8(png[at + 16]) == 1 && x > 0)
                return double(x);
            break;
        }
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

std::optional<double> jpegDotsPerMetre(QByteArrayView jpeg)
{
    for (qsizetype at = 2; at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF;) {
        const quint8 marker = quint8(jpeg[at + 1]);
        const quint32 length = bigEndian(jpeg, at + 2, 2);
        if (marker == 0xDA || length < 2)
            break;
        if (marker == 0xE0 && length >= 14 && at + 2 + qsizetype(length) <= jpeg.size()
            && jpeg.sliced(at + 4, 5) == QByteArrayView("JFIF\0", 5)) {
            const quint8 units = quint8(jpeg[at + 11]);
            const quint32 x = bigEndian(jpeg, at + 12, 2);
            if (x == 0)
                break;
            if (units == 1)
                return x / 0.0254;
            if (units == 2)
                return x * 100.0;
            break;
        }
        at += 2 + qsizetype(length);
    }
    return std::nullopt;
}

} // namespace

std::optional<double> statedDotsPerMetre(QByteArrayView image)
{
    if (image.startsWith("\x89PNG\r\n\x1A\n"))
        return pngDotsPerMetre(image);
    if (image.startsWith("\xFF\xD8"))
        return jpegDotsPerMetre(image);
    return std::nullopt;
}

std::optional<double> calibratedScale(double lengthUnits, double knownMillimetres)
{
    if (!(lengthUnits > 0) || !(knownMillimetres > 0))
        return std::nullopt;
    return knownMillimetres / lengthUnits;
}

double lengthMillimetres(QPointF from, QPointF to, double millimetresPerUnit)
{
    const QPointF d = to - from;
    return std::hypot(d.x(), d.y()) * millimetresPerUnit;
}

double areaSquareCentimetres(const QRectF &rect, double millimetresPerUnit)
{
    return std::abs(rect.width() * rect.height()) * millimetresPerUnit * millimetresPerUnit / 100.0;
}

} // namespace etikora
