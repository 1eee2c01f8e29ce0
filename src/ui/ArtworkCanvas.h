#pragma once

#include "questionnaire/ArtworkGeometry.h"
#include "questionnaire/LabelPins.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QLineF>

#include <optional>

namespace etikora {

// One page of the artwork with its pins, zoomed and scrolled. A page of any
// size is drawn from one picture that the owner renders for the zoom
// (pictureWanted); until it comes the last picture is drawn scaled. What the
// user does on it comes back in the artwork's own units: a click in the
// pin mode, a pin clicked, dragged or to be removed, a ruler line or an
// area dragged out.
class ArtworkCanvas : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Mode { Browse, PlacePin, Ruler, Area };

    explicit ArtworkCanvas(QWidget *parent = nullptr);

    void setPage(int page, QSizeF size);
    int page() const { return m_page; }
    void setPicture(const QImage &picture);
    // The pins of the whole product; those of current are highlighted.
    void setPins(const QList<NumberedPin> &pins, std::optional<OutlinePosition> current);
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }

    double zoom() const { return m_view.zoom; }
    void setZoom(double zoom);
    void zoomBy(double factor);
    void fitWidth();
    void fitPage();
    const ArtworkView &view() const { return m_view; }
    // Where a pin shows on the canvas' viewport, for the tests' clicks.
    QPoint viewPosition(QPointF artwork) const;
    // The pin under pos (viewport coordinates), if any.
    std::optional<NumberedPin> pinAt(QPoint pos) const;

Q_SIGNALS:
    void pictureWanted(int page, QSize pixelSize);
    void pinPlaced(const LabelPin &pin);
    void pinClicked(const NumberedPin &pin);
    void pinMoved(const NumberedPin &pin, const LabelPin &to);
    void pinRemoveRequested(const NumberedPin &pin);
    void lineMeasured(const QLineF &line);
    void areaMeasured(const QRectF &rect);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyView(const ArtworkView &view);
    void syncScrollBars();
    void askForPicture();
    QPointF artworkAt(QPointF viewPos) const;

    ArtworkView m_view;
    int m_page = -1;
    QImage m_picture;
    QSize m_pictureAsked;
    QList<NumberedPin> m_pins;
    std::optional<OutlinePosition> m_current;
    Mode m_mode = Mode::Browse;
    std::optional<int> m_selectedPin; // number
    // A press being dragged: a pin, a measurement or the page.
    std::optional<NumberedPin> m_dragPin;
    std::optional<QPointF> m_dragStart; // artwork units
    QPointF m_dragNow;
    QPoint m_pressPos;
    QPointF m_panScroll;
    bool m_dragged = false;
    std::optional<QLineF> m_line; // the last ruler line or area diagonal
    bool m_updatingScrollBars = false;
};

} // namespace etikora
