#pragma once

#include <QByteArrayView>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace etikora {

// How the artwork's page lies in a scrolled view: zoom is view pixels per
// artwork unit, scroll the scroll bars' values, viewport the visible part.
// The page is drawn with a margin around it and centred while it is smaller
// than the viewport.
struct ArtworkView
{
    static constexpr double kMargin = 12;
    static constexpr double kMinZoom = 0.02;
    static constexpr double kMaxZoom = 32;

    QSizeF page; // in artwork units
    QSizeF viewport;
    double zoom = 1;
    QPointF scroll;

    // The whole area the scroll bars move over.
    QSizeF contentSize() const;
    // The largest scroll values.
    QPointF maxScroll() const;
    // The view position of the page's top left corner.
    QPointF origin() const;
    QPointF toView(QPointF artwork) const;
    QPointF toArtwork(QPointF view) const;
    // The zoom that fits the page's width, or the whole page, into the viewport.
    double fitWidthZoom() const;
    double fitPageZoom() const;
    // The view at newZoom scrolled so that the artwork point under anchor
    // (a view position) stays under it.
    ArtworkView zoomedAt(QPointF anchor, double newZoom) const;
};

// The zoom at which the artwork shows at its size on the label, on a screen
// of screenDpi pixels per inch.
double physicalZoom(double millimetresPerUnit, double screenDpi);

// The pixel size to render a page of pageSize units at zoom: what the view
// shows, no wider or taller than maxSide pixels.
QSize renderSize(QSizeF pageSize, double zoom, int maxSide);

// The scale of the artwork's units on the label.
inline constexpr double kMillimetresPerPoint = 25.4 / 72.0;
// The length of one image pixel in millimetres from the image's resolution
// metadata (dots per metre); none when the image states none.
std::optional<double> millimetresPerPixel(double dotsPerMetre);
// The resolution a PNG (its pHYs chunk in dots per metre) or a JPEG (its
// JFIF density in dots per inch or centimetre) states, in dots per metre;
// none when it states none or only an aspect ratio.
std::optional<double> statedDotsPerMetre(QByteArrayView image);
// The scale from a line of lengthUnits artwork units that the user says is
// knownMillimetres long on the label; none for a line or length of nothing.
std::optional<double> calibratedScale(double lengthUnits, double knownMillimetres);
// The ruler's reading between two artwork points, in millimetres.
double lengthMillimetres(QPointF from, QPointF to, double millimetresPerUnit);
// The area tool's reading of a rectangle in artwork units, in cm².
double areaSquareCentimetres(const QRectF &rect, double millimetresPerUnit);

} // namespace etikora
