#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSizeF>

#include <memory>

class QBuffer;
class QPdfDocument;
class QPdfPageRenderer;

namespace etikora {

// The pictures of the label's artwork: a PDF's pages, or one page for a PNG,
// JPEG or SVG image. Nothing of it runs on the GUI thread but what is cheap:
// a PDF's pages are rendered by Qt PDF's multi-threaded renderer, an image is
// decoded and an SVG drawn in the thread pool, each within a size limit set
// before any pixel is allocated.
class ArtworkSource : public QObject
{
    Q_OBJECT

public:
    explicit ArtworkSource(QObject *parent = nullptr);
    ~ArtworkSource() override;

    // Starts reading the artwork; loaded() or failed() tells the outcome.
    void load(const QByteArray &bytes, const QString &mediaType);
    void clear();

    bool isLoaded() const { return m_pageCount > 0; }
    bool isPdf() const;
    int pageCount() const { return m_pageCount; }
    // The page's size in the artwork's own units (PDF points, image pixels,
    // SVG user units).
    QSizeF pageSize(int page) const;
    // The length of one unit on the label, in millimetres; 0 when the
    // artwork does not say (an image without its resolution).
    double millimetresPerUnit() const { return m_millimetresPerUnit; }

    // Asks for the page's picture, pixelSize large; pageRendered brings it.
    // An image has its one picture already and brings it at once.
    void requestPage(int page, QSize pixelSize);

    // The largest image the panel decodes, in pixels.
    static constexpr qint64 kMaxImagePixels = qint64(64) * 1000 * 1000;

Q_SIGNALS:
    void loaded();
    void failed(const QString &message);
    void pageRendered(int page, const QImage &image);

private:
    void loadPdf();
    void startDecoding(const QByteArray &bytes, const QString &mediaType);
    void finishDecoding(quint64 generation, const QImage &image, QSizeF units,
        double millimetresPerUnit, const QString &error);

    std::unique_ptr<QPdfDocument> m_pdf;
    std::unique_ptr<QBuffer> m_buffer;
    QPdfPageRenderer *m_renderer = nullptr;
    QByteArray m_bytes;
    QImage m_image;
    QSizeF m_imageUnits;
    int m_pageCount = 0;
    double m_millimetresPerUnit = 0;
    quint64 m_generation = 0;
};

} // namespace etikora
