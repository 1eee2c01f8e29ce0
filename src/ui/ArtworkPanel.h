#pragma once

#include "questionnaire/LabelPins.h"

#include <QLineF>
#include <QRectF>
#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QToolBar;

namespace etikora {

class ArtworkCanvas;
class ArtworkSource;
class ProductSession;

// The label's artwork beside the question page: its pages with the pins of
// the product, the zoom, and the ruler and area tools. It reads the artwork
// when it is shown and the product's artwork changed; a damaged artwork is
// named here, and the questionnaire goes on working. Pins are placed, moved
// and removed in the product through the session.
class ArtworkPanel : public QWidget
{
    Q_OBJECT

public:
    ArtworkPanel(ProductSession *session, QWidget *parent);
    ~ArtworkPanel() override;

    // Reads the product's artwork again when the panel is shown, at once
    // when it shows now.
    void artworkChanged();
    // Reads the product's pins again, when the panel shows.
    void refreshPins();

    QAction *placePinAction() const { return m_placePin; }
    QAction *putReadingAction() const { return m_putReading; }
    ArtworkCanvas *canvas() const { return m_canvas; }
    ArtworkSource *source() const { return m_source; }
    // What the panel says: the error, or the last reading.
    QString message() const;
    QString reading() const { return m_reading; }

    // The width the panel takes when it shows, kept by the window's state.
    int rememberedWidth() const { return m_rememberedWidth; }
    void setRememberedWidth(int width);

Q_SIGNALS:
    // A pin was clicked: its question is to become current.
    void questionRequested(const OutlinePosition &position);
    // The reading is to go into the current group's information field.
    void readingOffered(const QString &text);
    // The picture of a page is on screen.
    void pageShown(int page);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createToolBar();
    void load();
    void showFailure(const QString &message);
    void showLoaded();
    void goToPage(int page);
    void placePin(const LabelPin &pin);
    void movePin(const NumberedPin &pin, const LabelPin &to);
    void removePin(const NumberedPin &pin);
    void setToolMode();
    void showCurrent();
    void showLine(const QLineF &line);
    void showArea(const QRectF &rect);
    void calibrate();
    double millimetresPerUnit() const;
    double screenPixelsPerInch() const;
    QString scaleNote() const;
    void setReading(const QString &reading);

    ProductSession *m_session;
    ArtworkSource *m_source;
    ArtworkCanvas *m_canvas;
    QToolBar *m_toolBar = nullptr;
    QToolBar *m_tools = nullptr;
    QStackedWidget *m_stack;
    QLabel *m_failure;
    QLabel *m_status;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QAction *m_placePin = nullptr;
    QAction *m_ruler = nullptr;
    QAction *m_area = nullptr;
    QAction *m_calibrate = nullptr;
    QAction *m_putReading = nullptr;
    QString m_reading;
    QList<NumberedPin> m_pins;
    std::optional<QLineF> m_lastLine;
    std::optional<double> m_calibrated;
    bool m_stale = true;
    bool m_fitPending = false;
    int m_rememberedWidth = 0;
};

} // namespace etikora
