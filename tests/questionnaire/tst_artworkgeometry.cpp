#include "questionnaire/ArtworkGeometry.h"

#include <QTest>

using namespace etikora;

class TestArtworkGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void viewAndArtworkPointsMapBothWays_data();
    void viewAndArtworkPointsMapBothWays();
    void fitZoomsFillTheViewport();
    void zoomAtAnchorKeepsThePointUnderIt_data();
    void zoomAtAnchorKeepsThePointUnderIt();
    void renderSizeIsBounded();
    void readingsInMillimetres_data();
    void readingsInMillimetres();
    void scaleNeedsResolutionOrCalibration();
    void resolutionStatedByTheImage_data();
    void resolutionStatedByTheImage();
};

namespace {

QByteArray bigEndian(quint32 value, int length)
{
    QByteArray bytes;
    for (int i = length - 1; i >= 0; --i)
        bytes.append(char(value >> (8 * i) & 0xFF));
    return bytes;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    return bigEndian(quint32(data.size()), 4) + type + data + QByteArray(4, '\0');
}

QByteArray png(const QByteArray &physical)
{
    QByteArray bytes = "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", QByteArray(13, '\1'));
    if (!physical.isEmpty())
        bytes += pngChunk("pHYs", physical);
    return bytes + pngChunk("IDAT", "xx");
}

QByteArray jpeg(quint8 units, quint16 density)
{
    const QByteArray app0 = QByteArray("JFIF\0\1\2", 7) + char(units) + bigEndian(density, 2)
        + bigEndian(density, 2) + QByteArray(2, '\0');
    return "\xFF\xD8\xFF\xE0" + bigEndian(quint32(app0.size() + 2), 2) + app0 + "\xFF\xDA";
}

} // namespace

void TestArtworkGeometry::viewAndArtworkPointsMapBothWays_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QSizeF>("viewport");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("scroll");
    QTest::addColumn<QPointF>("artwork");
    QTest::addColumn<QPointF>("view");
    const double m = ArtworkView::kMargin;
    QTest::newRow("unscrolled at 1") << QSizeF(1000, 1000) << QSizeF(400, 300) << 1.0 << QPointF()
                                     << QPointF(10, 20) << QPointF(10 + m, 20 + m);
    QTest::newRow("zoomed 2 and scrolled")
        << QSizeF(1000, 1000) << QSizeF(400, 300) << 2.0 << QPointF(100, 50) << QPointF(10, 20)
        << QPointF(20 + m - 100, 40 + m - 50);
    // A page smaller than the viewport is centred and ignores the scroll.
    QTest::newRow("small page centred")
        << QSizeF(100, 50) << QSizeF(400, 300) << 1.0 << QPointF(30, 30) << QPointF(0, 0)
        << QPointF((400 - 100) / 2.0, (300 - 50) / 2.0);
    QTest::newRow("half zoom, wide page scrolled sideways")
        << QSizeF(2000, 100) << QSizeF(400, 300) << 0.5 << QPointF(200, 0) << QPointF(600, 10)
        << QPointF(300 + m - 200, (300 - 50) / 2.0 + 5);
}

void TestArtworkGeometry::viewAndArtworkPointsMapBothWays()
{
    QFETCH(QSizeF, page);
    QFETCH(QSizeF, viewport);
    QFETCH(double, zoom);
    QFETCH(QPointF, scroll);
    QFETCH(QPointF, artwork);
    QFETCH(QPointF, view);
    const ArtworkView mapping { page, viewport, zoom, scroll };
    QCOMPARE(mapping.toView(artwork), view);
    QCOMPARE(mapping.toArtwork(view), artwork);
}

void TestArtworkGeometry::fitZoomsFillTheViewport()
{
    const double m = ArtworkView::kMargin;
    // An A4 page in points in a tall narrow viewport and in a wide low one.
    const ArtworkView tall { QSizeF(595, 842), QSizeF(595 / 2.0 + 2 * m, 2000), 1, {} };
    QCOMPARE(tall.fitWidthZoom(), 0.5);
    QCOMPARE(tall.fitPageZoom(), 0.5);
    const ArtworkView low { QSizeF(595, 842), QSizeF(2000, 842 / 4.0 + 2 * m), 1, {} };
    QCOMPARE(low.fitPageZoom(), 0.25);
    const ArtworkView tiny { QSizeF(1e6, 1e6), QSizeF(100, 100), 1, {} };
    QCOMPARE(tiny.fitPageZoom(), ArtworkView::kMinZoom);
}

void TestArtworkGeometry::zoomAtAnchorKeepsThePointUnderIt_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QPointF>("scroll");
    QTest::addColumn<QPointF>("anchor");
    QTest::newRow("in at the centre") << 1.0 << 2.0 << QPointF(100, 100) << QPointF(200, 150);
    QTest::newRow("in near a corner") << 0.5 << 3.0 << QPointF(0, 0) << QPointF(390, 40);
    QTest::newRow("out, still larger than the view")
        << 4.0 << 1.5 << QPointF(900, 700) << QPointF(50, 250);
}

void TestArtworkGeometry::zoomAtAnchorKeepsThePointUnderIt()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QPointF, scroll);
    QFETCH(QPointF, anchor);
    const ArtworkView before { QSizeF(1000, 800), QSizeF(400, 300), from, scroll };
    const ArtworkView after = before.zoomedAt(anchor, to);
    QCOMPARE(after.zoom, to);
    const QPointF moved = after.toView(before.toArtwork(anchor)) - anchor;
    QVERIFY2(qAbs(moved.x()) < 1e-9 && qAbs(moved.y()) < 1e-9,
        qPrintable(QStringLiteral("%1 %2").arg(moved.x()).arg(moved.y())));
    QVERIFY(after.scroll.x() >= 0 && after.scroll.x() <= after.maxScroll().x());
}

void TestArtworkGeometry::renderSizeIsBounded()
{
    QCOMPARE(renderSize(QSizeF(595, 842), 1.0, 4096), QSize(595, 842));
    QCOMPARE(renderSize(QSizeF(100000, 50000), 1.0, 4000), QSize(4000, 2000));
    QCOMPARE(renderSize(QSizeF(0.001, 0.001), 1.0, 4000), QSize(1, 1));
}

void TestArtworkGeometry::readingsInMillimetres_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<double>("squareCentimetres");
    // 72 points are an inch; a 3-4-5 line measures along its diagonal.
    QTest::newRow("pdf inch") << QPointF(0, 0) << QPointF(72, 0) << kMillimetresPerPoint << 25.4
                              << 0.0;
    QTest::newRow("pdf a4 page") << QPointF(0, 0) << QPointF(595.2756, 841.8898)
                                 << kMillimetresPerPoint << std::hypot(210.0, 297.0) << 623.7;
    QTest::newRow("image at 300 dpi")
        << QPointF(10, 10) << QPointF(310, 410) << *millimetresPerPixel(300 / 0.0254)
        << 500 * 25.4 / 300 << 300 * 400 * std::pow(25.4 / 300, 2) / 100;
    QTest::newRow("calibrated, dragged backwards")
        << QPointF(200, 100) << QPointF(0, 100) << *calibratedScale(200, 50) << 50.0 << 0.0;
}

void TestArtworkGeometry::readingsInMillimetres()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(double, scale);
    QFETCH(double, millimetres);
    QFETCH(double, squareCentimetres);
    QVERIFY(qAbs(lengthMillimetres(from, to, scale) - millimetres) < 1e-3);
    QVERIFY(qAbs(areaSquareCentimetres(QRectF(from, to), scale) - squareCentimetres) < 1e-2);
}

void TestArtworkGeometry::scaleNeedsResolutionOrCalibration()
{
    QVERIFY(!millimetresPerPixel(0));
    QVERIFY(!millimetresPerPixel(-5));
    QVERIFY(!calibratedScale(0, 10));
    QVERIFY(!calibratedScale(10, 0));
    QCOMPARE(physicalZoom(kMillimetresPerPoint, 96), 96 / 72.0);
}

void TestArtworkGeometry::resolutionStatedByTheImage_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<double>("dotsPerMetre");
    QTest::newRow("png in metres")
        << png(bigEndian(11811, 4) + bigEndian(11811, 4) + '\1') << 11811.0;
    QTest::newRow("png aspect ratio only") << png(bigEndian(2, 4) + bigEndian(1, 4) + '\0') << 0.0;
    QTest::newRow("png without pHYs") << png({}) << 0.0;
    QTest::newRow("png with a lying chunk length")
        << QByteArray("\x89PNG\r\n\x1A\n\xFF\xFF\xFF\xFFpHYs") << 0.0;
    QTest::newRow("jpeg in inches") << jpeg(1, 300) << 300 / 0.0254;
    QTest::newRow("jpeg in centimetres") << jpeg(2, 118) << 11800.0;
    QTest::newRow("jpeg aspect ratio only") << jpeg(0, 1) << 0.0;
    QTest::newRow("truncated jpeg") << QByteArray("\xFF\xD8\xFF\xE0\x00") << 0.0;
    QTest::newRow("pdf") << QByteArray("%PDF-1.4") << 0.0;
}

void TestArtworkGeometry::resolutionStatedByTheImage()
{
    QFETCH(QByteArray, image);
    QFETCH(double, dotsPerMetre);
    QCOMPARE(statedDotsPerMetre(image).value_or(0), dotsPerMetre);
}

QTEST_GUILESS_MAIN(TestArtworkGeometry)
#include "tst_artworkgeometry.moc"
