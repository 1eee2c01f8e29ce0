#include "common/WebEngineTestMain.h"
#include "questionnaire/ArtworkRecord.h"
#include "questionnaire/LabelPins.h"
#include "support/MainWindowAccess.h"
#include "support/MainWindowHarness.h"
#include "support/WindowTestSupport.h"
#include "ui/ArtworkCanvas.h"
#include "ui/ArtworkPanel.h"
#include "ui/ArtworkSource.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>

using namespace etikora;

namespace {

// A label of two pages, 100 × 50 mm, written by Qt.
QString writeLabelPdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(100, 50), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter,
        QStringLiteral("Jogurt naturalny"));
    writer.newPage();
    painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter,
        QStringLiteral("Skład: mleko"));
    return path;
}

void trigger(const MainWindow &window, const char *action)
{
    mainAction(window, action)->trigger();
}

ArtworkPanel *panelOf(const MainWindow &window)
{
    return window.findChild<ArtworkPanel *>();
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(ETIKORA_TEST_DATA_DIR "/artwork/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ArtworkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pinPlacedOnAttachedPdfSurvivesSaveAndReachesTheReport();
    void replacingAsksAndKeepsPinsOnlyWhenTold_data();
    void replacingAsksAndKeepsPinsOnlyWhenTold();
    void fileThatIsNoArtworkIsRefused();
    void damagedArtworkIsNamedAndAnsweringGoesOn();
    void hostileArtworkIsRefusedOrShownWithoutReachingOut_data();
    void hostileArtworkIsRefusedOrShownWithoutReachingOut();
    void rulerReadsMillimetresAndGoesIntoTheInformationField();
};

void ArtworkTest::pinPlacedOnAttachedPdfSurvivesSaveAndReachesTheReport()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    h.newProduct();
    const QString pdf = writeLabelPdf(h.appDir + QStringLiteral("etykieta-jogurt.pdf"));
    window.resize(1400, 800);
    window.show();

    h.dialogs.filesToOpen << pdf;
    mainAction(window, "attachArtworkAction")->trigger();
    QCOMPARE(h.dialogs.errors, QStringList());
    ArtworkPanel *panel = panelOf(window);
    QVERIFY(mainAction(window, "artworkPanelAction")->isChecked());
    QTRY_VERIFY(panel->isVisible());
    QTRY_COMPARE(panel->source()->pageCount(), 2);
    QVERIFY(window.session()->isModified());

    // A pin for a question, placed by a click at a point of the page.
    h.select(1, 1);
    ArtworkCanvas *canvas = panel->canvas();
    const QPointF target(100, 60); // points from the page's top left
    panel->placePinAction()->trigger();
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->viewPosition(target));
    QVERIFY(!panel->placePinAction()->isChecked());
    const XmlNode question = window.session()->outline()->outlineIndex().questionElement(1, 1);
    const QList<LabelPin> pins = readPins(question);
    QCOMPARE(pins.size(), 1);
    QCOMPARE(pins.first().page, 0);
    QVERIFY2((pins.first().at - target).manhattanLength() < 2.0 / canvas->zoom() + 0.01,
        qPrintable(QStringLiteral("%1,%2").arg(pins.first().at.x()).arg(pins.first().at.y())));
    trigger(window, "answerNoAction");

    const QString saved = h.appDir + QStringLiteral("jogurt.etk");
    h.dialogs.filesToSave << saved;
    trigger(window, "saveAsAction");
    QCOMPARE(h.dialogs.errors, QStringList());
    h.newProduct();
    h.open(saved);
    QCOMPARE(h.dialogs.errors, QStringList());

    // The pin is there after reopening, at another zoom too, and a click on
    // it selects its question.
    QTRY_COMPARE(panel->source()->pageCount(), 2);
    canvas->setZoom(canvas->zoom() * 1.5);
    h.select(0);
    const std::optional<NumberedPin> found = canvas->pinAt(canvas->viewPosition(target));
    QVERIFY(found);
    QCOMPARE(found->number, 1);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->viewPosition(target));
    QCOMPARE(currentItem(window), itemAt(window, 1, 1));

    // The report names the artwork, its hash and the pin of the finding.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    h.dialogs.filesToSave << h.appDir + QStringLiteral("raport.pdf");
    trigger(window, "exportReportAction");
    QCOMPARE(h.dialogs.errors, QStringList());
    const QString text = pdfText(h.appDir + QStringLiteral("raport.pdf"));
    QString joined = text;
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(text.contains(QStringLiteral("etykieta-jogurt.pdf")), qPrintable(text));
    QVERIFY2(joined.contains(hash), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Miejsce na etykiecie: 1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("strona 2 z 2")), qPrintable(text));

    // A pin dragged elsewhere moves in the product; Delete removes it.
    const QPointF elsewhere(200, 100);
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, canvas->viewPosition(target));
    QMouseEvent drag(QEvent::MouseMove, canvas->viewPosition(elsewhere),
        canvas->viewport()->mapToGlobal(canvas->viewPosition(elsewhere)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas->viewport(), &drag);
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, canvas->viewPosition(elsewhere));
    const XmlNode reopened = window.session()->outline()->outlineIndex().questionElement(1, 1);
    QCOMPARE(readPins(reopened).size(), 1);
    QVERIFY((readPins(reopened).first().at - elsewhere).manhattanLength() < 2);
    QTest::keyClick(canvas, Qt::Key_Delete);
    QVERIFY(readPins(reopened).isEmpty());
    QVERIFY(!canvas->pinAt(canvas->viewPosition(elsewhere)));
}

void ArtworkTest::replacingAsksAndKeepsPinsOnlyWhenTold_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("pinsLeft");
    QTest::newRow("keep the pins") << 0 << true << 1;
    QTest::newRow("drop the pins") << 1 << true << 0;
    QTest::newRow("cancel") << 2 << false << 1;
}

void ArtworkTest::replacingAsksAndKeepsPinsOnlyWhenTold()
{
    QFETCH(int, choice);
    QFETCH(bool, replaced);
    QFETCH(int, pinsLeft);
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    h.newProduct();
    const QString first = writeLabelPdf(h.appDir + QStringLiteral("a.pdf"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    const QString second = h.appDir + QStringLiteral("b.png");
    QVERIFY(image.save(second));
    h.dialogs.filesToOpen << first;
    mainAction(window, "attachArtworkAction")->trigger();
    ProductSession *session = window.session();
    session->changeDocument([&](XmlNode) {
        addPin(session->outline()->outlineIndex().questionElement(0, 0), { 0, QPointF(5, 5) });
    });

    h.dialogs.choices << choice;
    h.dialogs.filesToOpen << second;
    mainAction(window, "attachArtworkAction")->trigger();
    QCOMPARE(h.dialogs.choicesAsked.size(), 1);
    QVERIFY(h.dialogs.choicesAsked.first().text.contains(QStringLiteral("„a.pdf”")));
    QCOMPARE(readArtworkInfo(session->rootElement())->name,
        replaced ? QStringLiteral("b.png") : QStringLiteral("a.pdf"));
    QCOMPARE(numberedPins(session->outline()->outlineIndex()).size(), pinsLeft);

    // Removing asks, and takes the pins with the artwork.
    h.dialogs.choices << 0;
    mainAction(window, "removeArtworkAction")->trigger();
    QVERIFY(!readArtworkInfo(session->rootElement()));
    QVERIFY(numberedPins(session->outline()->outlineIndex()).isEmpty());
    QVERIFY(!mainAction(window, "removeArtworkAction")->isEnabled());
}

void ArtworkTest::fileThatIsNoArtworkIsRefused()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    h.newProduct();
    const QString text = h.appDir + QStringLiteral("etykieta.pdf");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("To nie jest PDF, choć tak się nazywa.");
    file.close();
    h.dialogs.filesToOpen << text;
    mainAction(window, "attachArtworkAction")->trigger();
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY(h.dialogs.errors.first().contains(QStringLiteral("nie jest plikiem PDF")));
    QVERIFY(!readArtworkInfo(window.session()->rootElement()));
    QVERIFY(!window.session()->isModified());
}

void ArtworkTest::damagedArtworkIsNamedAndAnsweringGoesOn()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    QFile templateFile(fixturePath(QStringLiteral("NewProduct.xml")));
    QVERIFY(templateFile.open(QIODevice::ReadOnly));
    QByteArray xml = templateFile.readAll();
    const qsizetype end = xml.lastIndexOf("</");
    xml.insert(end,
        "<Artwork Name=\"zepsuty.pdf\" MediaType=\"application/pdf\" Size=\"20\" "
        "Sha256=\"00\"><Part>@@@ to nie base64 @@@</Part></Artwork>\n");
    const QString path = h.appDir + QStringLiteral("zepsuty.etk");
    QFile product(path);
    QVERIFY(product.open(QIODevice::WriteOnly));
    product.write(xml);
    product.close();

    window.show();
    h.open(path);
    QCOMPARE(h.dialogs.errors, QStringList());
    mainAction(window, "artworkPanelAction")->setChecked(true);
    ArtworkPanel *panel = panelOf(window);
    QTRY_VERIFY(panel->message().contains(QStringLiteral("uszkodzony")));
    QVERIFY(!panel->placePinAction()->isEnabled());

    h.select(1, 0);
    trigger(window, "answerYesAction");
    QVERIFY(window.session()->isModified());
    QVERIFY(mainAction(window, "saveArtworkAsAction")->isEnabled());
    mainAction(window, "saveArtworkAsAction")->trigger();
    QCOMPARE(h.dialogs.errors.size(), 1);
}

void ArtworkTest::hostileArtworkIsRefusedOrShownWithoutReachingOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    QTest::newRow("truncated pdf") << QStringLiteral("truncated.pdf") << false;
    QTest::newRow("ten thousand pages") << QStringLiteral("ten-thousand-pages.pdf") << true;
    QTest::newRow("page of four hundred kilometres") << QStringLiteral("huge-page.pdf") << true;
    QTest::newRow("png declaring 100000 x 100000") << QStringLiteral("huge-declared.png") << false;
    QTest::newRow("svg with script and references") << QStringLiteral("external.svg") << true;
}

void ArtworkTest::hostileArtworkIsRefusedOrShownWithoutReachingOut()
{
    QFETCH(QString, name);
    QFETCH(bool, shown);
    // Anything that reaches out knocks on this port.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 9) || server.listen(QHostAddress::LocalHost));
    const QByteArray bytes = fixture(name);
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(artworkRefusal(name, bytes), QString());

    ArtworkSource source;
    QSignalSpy loaded(&source, &ArtworkSource::loaded);
    QSignalSpy failed(&source, &ArtworkSource::failed);
    QSignalSpy rendered(&source, &ArtworkSource::pageRendered);
    source.load(bytes, sniffArtworkMediaType(bytes));
    QTRY_COMPARE(loaded.size() + failed.size(), 1);
    QCOMPARE(loaded.size(), shown ? 1 : 0);
    if (shown) {
        QVERIFY(source.pageCount() >= 1);
        source.requestPage(source.pageCount() - 1, QSize(400, 300));
        QTRY_COMPARE(rendered.size(), 1);
        QVERIFY(!rendered.first().at(1).value<QImage>().isNull());
    } else {
        QVERIFY(!failed.first().first().toString().isEmpty());
    }
    QVERIFY(!server.hasPendingConnections());
}

void ArtworkTest::rulerReadsMillimetresAndGoesIntoTheInformationField()
{
    FixtureFolderHarness h;
    MainWindow &window = *h.window;
    h.newProduct();
    window.resize(1400, 800);
    window.show();
    h.dialogs.filesToOpen << writeLabelPdf(h.appDir + QStringLiteral("etykieta.pdf"));
    mainAction(window, "attachArtworkAction")->trigger();
    ArtworkPanel *panel = panelOf(window);
    QTRY_COMPARE(panel->source()->pageCount(), 2);
    ArtworkCanvas *canvas = panel->canvas();

    // 72 points of the page are 25,4 mm at any zoom.
    panel->findChild<QAction *>(QStringLiteral("rulerAction"))->trigger();
    canvas->setZoom(2.0);
    const QPoint from = canvas->viewPosition(QPointF(20, 40));
    const QPoint to = canvas->viewPosition(QPointF(92, 40));
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, canvas->viewport()->mapToGlobal(to), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas->viewport(), &move);
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(panel->reading(), QStringLiteral("25,4 mm"));
    QVERIFY(panel->message().contains(QStringLiteral("w skali 1:1 projektu")));

    h.select(0);
    QVERIFY(infoPanel(window)->isVisibleTo(&window));
    const QString before = infoEdit(window)->toPlainText();
    panel->putReadingAction()->trigger();
    QCOMPARE(infoEdit(window)->toPlainText(),
        before.isEmpty() ? QStringLiteral("25,4 mm") : before + QStringLiteral("; 25,4 mm"));
}

ETIKORA_WEBENGINE_TEST_MAIN(ArtworkTest)
#include "tst_artwork.moc"
