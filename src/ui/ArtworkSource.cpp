#include "ArtworkSource.h"

#include "base/Logging.h"
#include "questionnaire/ArtworkGeometry.h"
#include "questionnaire/ArtworkRecord.h"
#include "questionnaire/SafeSvg.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPointer>
#include <QSvgRenderer>
#include <QThreadPool>

namespace etikora {

namespace {

// An SVG's user unit is a CSS pixel, 1/96 inch.
constexpr double kMillimetresPerSvgUnit = 25.4 / 96.0;
// The longest side an SVG is drawn at: it is drawn once and scaled after.
constexpr int kSvgRenderSide = 4000;

struct Decoded
{
    QImage image;
    QSizeF units;
    double millimetresPerUnit = 0;
    QString error;
};

Decoded decodeImage(const QByteArray &bytes, const QString &mediaType)
{
    Decoded result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, mediaType == kPngMediaType ? "png" : "jpeg");
    reader.setAllocationLimit(int(ArtworkSource::kMaxImagePixels * 4 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        result.error = QStringLiteral("Obrazu projektu etykiety nie można odczytać.");
        return result;
    }
    if (qint64(size.width()) * size.height() > ArtworkSource::kMaxImagePixels) {
        result.error = QStringLiteral("Obraz projektu etykiety ma %1 × %2 pikseli, więcej niż "
                                      "%3 mln, które Etikora pokazuje.")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(ArtworkSource::kMaxImagePixels / 1000000);
        return result;
    }
    if (!reader.read(&result.image)) {
        result.error = QStringLiteral("Obrazu projektu etykiety nie można odczytać: %1.")
                           .arg(reader.errorString());
        return result;
    }
    result.units = result.image.size();
    if (const std::optional<double> dots = statedDotsPerMetre(bytes))
        result.millimetresPerUnit = millimetresPerPixel(*dots).value_or(0);
    return result;
}

Decoded drawSvg(const QByteArray &bytes)
{
    Decoded result;
    const std::optional<QByteArray> safe = safeSvg(bytes);
    QSvgRenderer renderer;
    if (!safe || !renderer.load(*safe)) {
        result.error = QStringLiteral("Pliku SVG projektu etykiety nie można odczytać.");
        return result;
    }
    QSizeF units = renderer.viewBoxF().size();
    if (units.isEmpty())
        units = renderer.defaultSize();
    if (units.isEmpty()) {
        result.error = QStringLiteral("Plik SVG projektu etykiety nie podaje swojego rozmiaru.");
        return result;
    }
    result.units = units;
    result.millimetresPerUnit = kMillimetresPerSvgUnit;
    result.image
        = QImage(renderSize(units, 1.0, kSvgRenderSide), QImage::Format_ARGB32_Premultiplied);
    result.image.fill(Qt::white);
    QPainter painter(&result.image);
    renderer.render(&painter);
    return result;
}

} // namespace

ArtworkSource::ArtworkSource(QObject *parent)
    : QObject(parent)
{ }

ArtworkSource::~ArtworkSource()
{
    clear();
}

bool ArtworkSource::isPdf() const
{
    return m_pdf != nullptr;
}

void ArtworkSource::clear()
{
    ++m_generation;
    delete m_renderer;
    m_renderer = nullptr;
    m_pdf.reset();
    m_buffer.reset();
    m_bytes.clear();
    m_image = QImage();
    m_imageUnits = QSizeF();
    m_pageCount = 0;
    m_millimetresPerUnit = 0;
}

void ArtworkSource::load(const QByteArray &bytes, const QString &mediaType)
{
    clear();
    if (mediaType == kPdfMediaType) {
        m_bytes = bytes;
        loadPdf();
    } else if (mediaType == kPngMediaType || mediaType == kJpegMediaType
        || mediaType == kSvgMediaType) {
        startDecoding(bytes, mediaType);
    } else {
        Q_EMIT failed(
            QStringLiteral("Etikora nie umie pokazać projektu etykiety typu „%1”.").arg(mediaType));
    }
}

void ArtworkSource::loadPdf()
{
    m_pdf = std::make_unique<QPdfDocument>();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(m_bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_pdf->load(m_buffer.get());
    if (m_pdf->status() != QPdfDocument::Status::Ready || m_pdf->pageCount() <= 0) {
        const QPdfDocument::Error error = m_pdf->error();
        clear();
        Q_EMIT failed(error == QPdfDocument::Error::IncorrectPassword
                ? QStringLiteral("Plik PDF projektu etykiety jest chroniony hasłem.")
                : QStringLiteral("Pliku PDF projektu etykiety nie można odczytać: jest "
                                 "uszkodzony lub nie ma stron."));
        return;
    }
    m_pageCount = m_pdf->pageCount();
    m_millimetresPerUnit = kMillimetresPerPoint;
    m_renderer = new QPdfPageRenderer(this);
    m_renderer->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
    m_renderer->setDocument(m_pdf.get());
    connect(m_renderer, &QPdfPageRenderer::pageRendered, this,
        [this](int page, QSize, const QImage &image) { Q_EMIT pageRendered(page, image); });
    Q_EMIT loaded();
}

void ArtworkSource::startDecoding(const QByteArray &bytes, const QString &mediaType)
{
    const quint64 generation = m_generation;
    QPointer<ArtworkSource> self(this);
    QThreadPool::globalInstance()->start([self, generation, bytes, mediaType] {
        const Decoded decoded
            = mediaType == kSvgMediaType ? drawSvg(bytes) : decodeImage(bytes, mediaType);
        QMetaObject::invokeMethod(
            self,
            [self, generation, decoded] {
                if (self)
                    self->finishDecoding(generation, decoded.image, decoded.units,
                        decoded.millimetresPerUnit, decoded.error);
            },
            Qt::QueuedConnection);
    });
}

void ArtworkSource::finishDecoding(quint64 generation, const QImage &image, QSizeF units,
    double millimetresPerUnit, const QString &error)
{
    if (generation != m_generation)
        return;
    if (!error.isEmpty() || image.isNull()) {
        qCWarning(lcUi) << "artwork not shown:" << error;
        Q_EMIT failed(error.isEmpty()
                ? QStringLiteral("Obrazu projektu etykiety nie można odczytać.")
                : error);
        return;
    }
    m_image = image;
    m_imageUnits = units;
    m_millimetresPerUnit = millimetresPerUnit;
    m_pageCount = 1;
    Q_EMIT loaded();
}

QSizeF ArtworkSource::pageSize(int page) const
{
    if (m_pdf)
        return m_pdf->pagePointSize(page);
    return page == 0 ? m_imageUnits : QSizeF();
}

void ArtworkSource::requestPage(int page, QSize pixelSize)
{
    if (m_renderer && page >= 0 && page < m_pageCount)
        m_renderer->requestPage(page, pixelSize);
    else if (!m_image.isNull() && page == 0)
        Q_EMIT pageRendered(0, m_image);
}

} // namespace etikora
