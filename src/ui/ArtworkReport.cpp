#include "ArtworkReport.h"

#include "questionnaire/ArtworkGeometry.h"
#include "questionnaire/ArtworkRecord.h"
#include "questionnaire/LabelPins.h"
#include "questionnaire/SafeSvg.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QSvgRenderer>

namespace etikora {

namespace {

// The most pages a report shows, and the longest side of a page's picture.
constexpr int kMaxReportPages = 12;
constexpr int kPictureSide = 1400;
// The box a page takes in the report's layout, in its 96 dpi pixels: the
// body's width and most of its height.
constexpr double kBoxWidth = 660;
constexpr double kBoxHeight = 880;

struct Page
{
    QImage image;
    QSizeF units;
};

std::vector<Page> renderPages(
    const QByteArray &bytes, const QString &mediaType, int *pageCount, QString *error)
{
    std::vector<Page> pages;
    if (mediaType == kPdfMediaType) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument pdf;
        pdf.load(&buffer);
        if (pdf.status() != QPdfDocument::Status::Ready || pdf.pageCount() <= 0) {
            *error = QStringLiteral("Pliku PDF projektu etykiety nie można odczytać.");
            return pages;
        }
        *pageCount = pdf.pageCount();
        for (int page = 0; page < std::min(pdf.pageCount(), kMaxReportPages); ++page) {
            const QSizeF units = pdf.pagePointSize(page);
            QImage image = pdf.render(page, renderSize(units, 1e9, kPictureSide));
            pages.push_back({ std::move(image), units });
        }
        return pages;
    }
    *pageCount = 1;
    if (mediaType == kSvgMediaType) {
        const std::optional<QByteArray> safe = safeSvg(bytes);
        QSvgRenderer renderer;
        if (safe && renderer.load(*safe)) {
            QSizeF units = renderer.viewBoxF().size();
            if (units.isEmpty())
                units = renderer.defaultSize();
            if (!units.isEmpty()) {
                QImage image(renderSize(units, 1e9, kPictureSide), QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                renderer.render(&painter);
                painter.end();
                pages.push_back({ std::move(image), units });
                return pages;
            }
        }
        *error = QStringLiteral("Pliku SVG projektu etykiety nie można odczytać.");
        return pages;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(256);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        // The reader scales while it decodes where it can, so a large image
        // never stands whole in memory.
        reader.setScaledSize(renderSize(size, 1e9, kPictureSide));
        QImage image;
        if (reader.read(&image)) {
            pages.push_back({ std::move(image), QSizeF(size) });
            return pages;
        }
    }
    *error = QStringLiteral("Obrazu projektu etykiety nie można odczytać.");
    return pages;
}

void drawPins(QImage &image, QSizeF units, int page, const QList<NumberedPin> &pins)
{
    if (image.format() != QImage::Format_RGB32
        && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = image.width() / units.width();
    const double radius = std::max(12.0, image.width() / 50.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(radius * 1.1));
    painter.setFont(font);
    for (const NumberedPin &pin : pins) {
        if (pin.pin.page != page)
            continue;
        const QPointF at = pin.pin.at * scale;
        painter.setPen(QPen(Qt::white, radius / 5));
        painter.setBrush(QColor(0xc0, 0x10, 0x10));
        painter.drawEllipse(at, radius, radius);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius),
            Qt::AlignCenter, QString::number(pin.number));
    }
}

QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 88);
    return bytes;
}

} // namespace

void addArtworkPages(ReportContent &report, const XmlNode &rootElement)
{
    const std::optional<ArtworkInfo> info = readArtworkInfo(rootElement);
    if (!info)
        return;
    const auto insertAt = report.blocks.empty() ? report.blocks.end() : report.blocks.end() - 1;
    std::vector<ReportBlock> blocks;
    const ArtworkBytes bytes = decodeArtwork(rootElement);
    QString error = bytes.error;
    int pageCount = 0;
    std::vector<Page> pages;
    if (bytes.ok())
        pages = renderPages(bytes.bytes, info->mediaType, &pageCount, &error);
    const QList<NumberedPin> pins = numberedPins(OutlineIndex(rootElement));
    for (size_t i = 0; i < pages.size(); ++i) {
        Page &page = pages[i];
        if (page.image.isNull() || page.units.isEmpty())
            continue;
        drawPins(page.image, page.units, int(i), pins);
        report.pictures.push_back(jpegBytes(page.image));
        const double aspect = page.units.height() / page.units.width();
        const double width = std::min(kBoxWidth, kBoxHeight / aspect);
        const int number = int(report.pictures.size());
        blocks.push_back({ QStringLiteral("<p class='label'>Projekt etykiety „%1”, strona %2 z %3"
                                          "</p>\n<p><img src='picture%4' width='%5' "
                                          "height='%6'/></p>\n")
                               .arg(info->name.toHtmlEscaped())
                               .arg(i + 1)
                               .arg(pageCount)
                               .arg(number)
                               .arg(qRound(width))
                               .arg(qRound(width * aspect)),
            ReportBlock::Role::Plain, false });
    }
    if (pageCount > kMaxReportPages) {
        blocks.push_back({ QStringLiteral("<p class='none'>Pozostałych stron projektu (%1) raport "
                                          "nie pokazuje.</p>\n")
                               .arg(pageCount - kMaxReportPages),
            ReportBlock::Role::Plain, false });
    }
    if (!error.isEmpty())
        blocks.push_back({ QStringLiteral("<p class='none'>%1</p>\n").arg(error.toHtmlEscaped()),
            ReportBlock::Role::Plain, false });
    report.blocks.insert(insertAt, blocks.begin(), blocks.end());
}

} // namespace etikora
