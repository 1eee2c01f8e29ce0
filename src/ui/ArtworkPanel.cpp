#include "ArtworkPanel.h"

#include "ArtworkCanvas.h"
#include "ArtworkSource.h"
#include "questionnaire/ArtworkGeometry.h"
#include "questionnaire/ArtworkRecord.h"
#include "questionnaire/ProductSession.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <numeric>

namespace etikora {

namespace {

QString decimal(double value, int decimals)
{
    return QLocale(QLocale::Polish).toString(value, 'f', decimals);
}

} // namespace

ArtworkPanel::ArtworkPanel(ProductSession *session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_source(new ArtworkSource(this))
    , m_canvas(new ArtworkCanvas(this))
    , m_stack(new QStackedWidget(this))
    , m_failure(new QLabel(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("artworkPanel"));
    setMinimumWidth(220);
    m_failure->setObjectName(QStringLiteral("artworkMessage"));
    m_failure->setWordWrap(true);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setMargin(16);
    m_status->setObjectName(QStringLiteral("artworkStatus"));
    m_status->setWordWrap(true);
    m_status->setMargin(4);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stack->addWidget(m_failure);
    m_stack->addWidget(m_canvas);
    createToolBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_tools);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_status);

    connect(m_source, &ArtworkSource::loaded, this, &ArtworkPanel::showLoaded);
    connect(m_source, &ArtworkSource::failed, this, &ArtworkPanel::showFailure);
    connect(m_source, &ArtworkSource::pageRendered, this, [this](int page, const QImage &image) {
        if (page != m_canvas->page())
            return;
        m_canvas->setPicture(image);
        Q_EMIT pageShown(page);
    });
    connect(m_canvas, &ArtworkCanvas::pictureWanted, m_source, &ArtworkSource::requestPage);
    connect(m_canvas, &ArtworkCanvas::pinPlaced, this, &ArtworkPanel::placePin);
    connect(m_canvas, &ArtworkCanvas::pinMoved, this, &ArtworkPanel::movePin);
    connect(m_canvas, &ArtworkCanvas::pinRemoveRequested, this, &ArtworkPanel::removePin);
    connect(m_canvas, &ArtworkCanvas::pinClicked, this,
        [this](const NumberedPin &pin) { Q_EMIT questionRequested(pin.question); });
    connect(m_canvas, &ArtworkCanvas::lineMeasured, this, &ArtworkPanel::showLine);
    connect(m_canvas, &ArtworkCanvas::areaMeasured, this, &ArtworkPanel::showArea);
    connect(m_canvas, &ArtworkCanvas::zoomChanged, this, [this](double zoom) {
        // 100 % is the label's size on this screen, or one image pixel to a
        // pixel for an image of unknown scale.
        const double scale = millimetresPerUnit();
        const double physical = scale > 0 ? physicalZoom(scale, screenPixelsPerInch()) : 1.0;
        m_zoomLabel->setText(QStringLiteral("%1 %").arg(qRound(zoom / physical * 100)));
    });

    connect(m_session, &ProductSession::productLoaded, this, &ArtworkPanel::artworkChanged);
    connect(m_session, &ProductSession::currentChanged, this, &ArtworkPanel::showCurrent);
    connect(m_session, &ProductSession::readOnlyChanged, this, &ArtworkPanel::setToolMode);
}

ArtworkPanel::~ArtworkPanel() = default;

void ArtworkPanel::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setObjectName(QStringLiteral("artworkPage"));
    m_pageBox->setPrefix(QStringLiteral("Strona "));
    m_pageBox->setToolTip(QStringLiteral("Strona projektu"));
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page - 1); });
    m_toolBar->addWidget(m_pageBox);

    const auto addView
        = [this](const QString &text, const QString &tip, const QKeySequence &key, auto &&slot) {
              QAction *action = m_toolBar->addAction(text);
              action->setToolTip(tip);
              action->setShortcut(key);
              action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
              connect(action, &QAction::triggered, this, slot);
              return action;
          };
    addView(QStringLiteral("−"), QStringLiteral("Pomniejsz (Ctrl+−)"), QKeySequence::ZoomOut,
        [this] { m_canvas->zoomBy(1 / 1.25); });
    m_zoomLabel = new QLabel(QStringLiteral("100 %"), m_toolBar);
    m_zoomLabel->setObjectName(QStringLiteral("artworkZoom"));
    m_zoomLabel->setMinimumWidth(44);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_toolBar->addWidget(m_zoomLabel);
    addView(QStringLiteral("+"), QStringLiteral("Powiększ (Ctrl++)"), QKeySequence::ZoomIn,
        [this] { m_canvas->zoomBy(1.25); });
    addView(QStringLiteral("Szerokość"), QStringLiteral("Dopasuj do szerokości"), QKeySequence(),
        [this] { m_canvas->fitWidth(); });
    addView(QStringLiteral("Strona"), QStringLiteral("Pokaż całą stronę"), QKeySequence(),
        [this] { m_canvas->fitPage(); });
    addView(QStringLiteral("1:1"),
        QStringLiteral("Rzeczywista wielkość projektu na tym ekranie (100 %)"), QKeySequence(),
        [this] {
            const double scale = millimetresPerUnit();
            m_canvas->setZoom(scale > 0 ? physicalZoom(scale, screenPixelsPerInch()) : 1.0);
        });

    // The tools stand in a row of their own, so that a narrow panel shows
    // them all.
    m_tools = new QToolBar(this);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addTool = [this](const QString &text, const QString &tip, auto &&slot) {
        QAction *action = m_tools->addAction(text);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_placePin = new QAction(QStringLiteral("Zaznacz na etykiecie"), this);
    m_placePin->setObjectName(QStringLiteral("placePinAction"));
    m_placePin->setCheckable(true);
    m_placePin->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    m_placePin->setToolTip(
        QStringLiteral("Kliknięcie na projekcie wstawi znacznik wybranego pytania (Ctrl+Shift+M)"));
    m_tools->addAction(m_placePin);
    m_ruler = m_tools->addAction(QStringLiteral("Linijka"));
    m_ruler->setObjectName(QStringLiteral("rulerAction"));
    m_ruler->setCheckable(true);
    m_ruler->setToolTip(QStringLiteral("Przeciągnij, aby zmierzyć długość w milimetrach"));
    m_area = m_tools->addAction(QStringLiteral("Pole"));
    m_area->setObjectName(QStringLiteral("areaAction"));
    m_area->setCheckable(true);
    m_area->setToolTip(QStringLiteral("Przeciągnij prostokąt, aby zmierzyć jego pole w cm²"));
    m_calibrate = addTool(QStringLiteral("Skala..."),
        QStringLiteral("Podaj rzeczywistą długość ostatnio zmierzonego odcinka"),
        [this] { calibrate(); });
    m_putReading = addTool(QStringLiteral("Wpisz pomiar"),
        QStringLiteral("Wpisz pomiar do pola informacji wybranej grupy"),
        [this] { Q_EMIT readingOffered(m_reading); });
    m_putReading->setObjectName(QStringLiteral("putReadingAction"));
    m_putReading->setEnabled(false);
    m_calibrate->setEnabled(false);

    // The three modes exclude each other; none checked is browsing.
    for (QAction *mode : { m_placePin, m_ruler, m_area }) {
        connect(mode, &QAction::toggled, this, [this, mode](bool on) {
            if (on) {
                for (QAction *other : { m_placePin, m_ruler, m_area }) {
                    if (other != mode)
                        other->setChecked(false);
                }
            }
            setToolMode();
        });
    }
}

void ArtworkPanel::setToolMode()
{
    const bool question = m_session->current() && !m_session->current()->isGroup();
    m_placePin->setEnabled(m_source->isLoaded() && question && !m_session->isReadOnly());
    if (!m_placePin->isEnabled() && m_placePin->isChecked())
        m_placePin->setChecked(false);
    ArtworkCanvas::Mode mode = ArtworkCanvas::Mode::Browse;
    if (m_placePin->isChecked())
        mode = ArtworkCanvas::Mode::PlacePin;
    else if (m_ruler->isChecked())
        mode = ArtworkCanvas::Mode::Ruler;
    else if (m_area->isChecked())
        mode = ArtworkCanvas::Mode::Area;
    m_canvas->setMode(mode);
}

QString ArtworkPanel::message() const
{
    return m_stack->currentWidget() == m_failure ? m_failure->text() : m_status->text();
}

void ArtworkPanel::setRememberedWidth(int width)
{
    m_rememberedWidth = width;
}

void ArtworkPanel::artworkChanged()
{
    m_stale = true;
    if (isVisible())
        load();
}

void ArtworkPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The splitter gives a panel that shows again the width it had.
    if (auto *splitter = qobject_cast<QSplitter *>(parentWidget());
        splitter && m_rememberedWidth > 0) {
        QList<int> sizes = splitter->sizes();
        const int index = splitter->indexOf(this);
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
        const int width = std::min(m_rememberedWidth, total / 2);
        if (index > 0 && width > 0 && sizes[index] != width) {
            sizes[index - 1] += sizes[index] - width;
            sizes[index] = width;
            splitter->setSizes(sizes);
        }
    }
    if (m_stale)
        load();
    else
        refreshPins();
}

void ArtworkPanel::hideEvent(QHideEvent *event)
{
    if (width() > 0)
        m_rememberedWidth = width();
    QWidget::hideEvent(event);
}

void ArtworkPanel::load()
{
    m_stale = false;
    m_source->clear();
    m_calibrated.reset();
    m_lastLine.reset();
    setReading({});
    m_pageBox->setRange(1, 1);
    m_canvas->setPage(-1, {});
    if (!m_session->isOpen()) {
        showFailure(QString());
        return;
    }
    const std::optional<ArtworkInfo> info = readArtworkInfo(m_session->rootElement());
    if (!info) {
        showFailure(QStringLiteral("Produkt nie ma projektu etykiety.\n\nPlik › Dołącz projekt "
                                   "etykiety... dołącza plik PDF, PNG, JPEG lub SVG."));
        return;
    }
    const ArtworkBytes bytes = decodeArtwork(m_session->rootElement());
    if (!bytes.ok()) {
        showFailure(bytes.error);
        return;
    }
    showFailure(QStringLiteral("Wczytywanie projektu etykiety „%1”...").arg(info->name));
    m_fitPending = true;
    m_source->load(bytes.bytes, info->mediaType);
}

void ArtworkPanel::showFailure(const QString &message)
{
    m_failure->setText(message);
    m_stack->setCurrentWidget(m_failure);
    m_status->clear();
    setToolMode();
}

void ArtworkPanel::showLoaded()
{
    m_stack->setCurrentWidget(m_canvas);
    m_pageBox->setRange(1, m_source->pageCount());
    m_pageBox->setSuffix(QStringLiteral(" z %1").arg(m_source->pageCount()));
    m_pageBox->setValue(1);
    goToPage(0);
    if (m_fitPending) {
        m_fitPending = false;
        m_canvas->fitWidth();
    }
    refreshPins();
    setReading({});
    setToolMode();
}

void ArtworkPanel::goToPage(int page)
{
    if (!m_source->isLoaded() || page < 0 || page >= m_source->pageCount())
        return;
    m_canvas->setPage(page, m_source->pageSize(page));
}

void ArtworkPanel::refreshPins()
{
    if (!m_session->isOpen() || !isVisible())
        return;
    m_pins = numberedPins(m_session->outline()->outlineIndex());
    showCurrent();
}

void ArtworkPanel::showCurrent()
{
    // Only the highlight follows the current item; the pins are read again
    // when they change.
    m_canvas->setPins(m_pins, m_session->current());
    setToolMode();
}

void ArtworkPanel::placePin(const LabelPin &pin)
{
    const std::optional<OutlinePosition> current = m_session->current();
    m_placePin->setChecked(false);
    if (!current || current->isGroup())
        return;
    m_session->changeDocument(
        [&](XmlNode) { addPin(m_session->outline()->outlineIndex().element(*current), pin); });
    refreshPins();
}

void ArtworkPanel::movePin(const NumberedPin &pin, const LabelPin &to)
{
    m_session->changeDocument([&](XmlNode) {
        etikora::movePin(m_session->outline()->outlineIndex().element(pin.question), pin.index, to);
    });
    refreshPins();
}

void ArtworkPanel::removePin(const NumberedPin &pin)
{
    m_session->changeDocument([&](XmlNode) {
        etikora::removePin(m_session->outline()->outlineIndex().element(pin.question), pin.index);
    });
    refreshPins();
}

double ArtworkPanel::screenPixelsPerInch() const
{
    // The screen's own size gives its pixels per inch; a screen that states
    // nothing believable falls back on the logical resolution. The panel
    // draws in device-independent pixels.
    const QScreen *shown = screen();
    const double physical = shown ? shown->physicalDotsPerInchX() : 0;
    if (physical < 50 || physical > 1000)
        return logicalDpiX();
    return physical / devicePixelRatioF();
}

double ArtworkPanel::millimetresPerUnit() const
{
    return m_calibrated.value_or(m_source->millimetresPerUnit());
}

QString ArtworkPanel::scaleNote() const
{
    if (m_calibrated)
        return QStringLiteral("w skali ustalonej przez użytkownika");
    if (m_source->isPdf())
        return QStringLiteral("w skali 1:1 projektu");
    return QStringLiteral("według rozdzielczości obrazu");
}

void ArtworkPanel::showLine(const QLineF &line)
{
    m_lastLine = line;
    m_calibrate->setEnabled(true);
    const double scale = millimetresPerUnit();
    if (scale <= 0) {
        setReading({});
        m_status->setText(QStringLiteral("Obraz nie podaje swojej rozdzielczości: ustal skalę "
                                         "przyciskiem „Skala...” dla odcinka o znanej długości."));
        return;
    }
    setReading(
        QStringLiteral("%1 mm").arg(decimal(lengthMillimetres(line.p1(), line.p2(), scale), 1)));
}

void ArtworkPanel::showArea(const QRectF &rect)
{
    const double scale = millimetresPerUnit();
    if (scale <= 0) {
        setReading({});
        m_status->setText(QStringLiteral("Obraz nie podaje swojej rozdzielczości: ustal skalę "
                                         "linijką i przyciskiem „Skala...”."));
        return;
    }
    setReading(QStringLiteral("%1 cm²").arg(decimal(areaSquareCentimetres(rect, scale), 1)));
}

void ArtworkPanel::calibrate()
{
    if (!m_lastLine)
        return;
    bool ok = false;
    const double known = QInputDialog::getDouble(this, QStringLiteral("Skala projektu"),
        QStringLiteral("Rzeczywista długość zmierzonego odcinka na etykiecie (mm):"), 10, 0.1,
        10000, 1, &ok);
    if (!ok)
        return;
    if (const std::optional<double> scale = calibratedScale(m_lastLine->length(), known)) {
        m_calibrated = scale;
        showLine(*m_lastLine);
    }
}

void ArtworkPanel::setReading(const QString &reading)
{
    m_reading = reading;
    m_putReading->setEnabled(!reading.isEmpty() && !m_session->isReadOnly());
    m_status->setText(reading.isEmpty()
            ? QString()
            : QStringLiteral("Pomiar: %1 (%2)").arg(reading, scaleNote()));
}

} // namespace etikora
