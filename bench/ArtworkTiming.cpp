#include "ArtworkTiming.h"

#include "Output.h"

#include "questionnaire/ArtworkRecord.h"
#include "questionnaire/ProductSession.h"
#include "questionnaire/Schema.h"
#include "ui/ArtworkPanel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

using namespace etikora;

namespace {

constexpr int kRuns = 5;
constexpr qsizetype kArtworkBytes = qsizetype(20) * 1024 * 1024;

// A one-page PDF carrying an image stream of random bytes, which nothing
// compresses, to the artwork's size.
QByteArray largePdf()
{
    QByteArray noise(kArtworkBytes, Qt::Uninitialized);
    QRandomGenerator generator(20);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const QByteArray content = "BT /F1 24 Tf 20 40 Td (Etykieta) Tj ET";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 283 142] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /XObject /Subtype /Image /Width 2048 /Height "
            + QByteArray::number(noise.size() / (2048 * 3))
            + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length "
            + QByteArray::number(noise.size()) + " >>\nstream\n" + noise + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void row(const QString &name, double ms, const QString &target, bool met)
{
    say(QStringLiteral("| %1 | %2 ms | %3 | %4 |")
            .arg(name, formatMs(ms), target,
                met ? QStringLiteral("met") : QStringLiteral("NOT MET")));
}

} // namespace

void printArtworkTiming(const QString &appDir)
{
    progress(QStringLiteral("artwork: writing the products"));
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("bez-projektu.etk"));
    const QString withArtwork = folder.filePath(QStringLiteral("z-projektem.etk"));
    const QByteArray pdf = largePdf();
    {
        ProductSession session;
        if (!session.newProduct(appDir + QStringLiteral("NewProduct.xml"))
            || !session.saveAs(plain)) {
            say(QStringLiteral("\nArtwork timing: no product: ") + session.errorString());
            return;
        }
        session.changeDocument(
            [&](XmlNode root) { writeArtwork(root, QStringLiteral("etykieta.pdf"), pdf); });
        if (!session.saveAs(withArtwork)) {
            say(QStringLiteral("\nArtwork timing: ") + session.errorString());
            return;
        }
    }

    progress(QStringLiteral("artwork: opening"));
    const double openPlainMs = bestMs(kRuns, [&] {
        ProductSession session;
        session.open(plain);
    });
    const double openArtworkMs = bestMs(kRuns, [&] {
        ProductSession session;
        session.open(withArtwork);
    });
    const QByteArray text = pdf.toBase64();
    qsizetype sink = 0;
    const double decodeMs = bestMs(kRuns, [&] { sink += QByteArray::fromBase64(text).size(); });

    progress(QStringLiteral("artwork: first page"));
    ProductSession session;
    session.open(withArtwork);
    ArtworkPanel panel(&session, nullptr);
    panel.resize(500, 700);
    std::vector<double> firstPage;
    for (int run = 0; run < kRuns; ++run) {
        int shown = 0;
        const QMetaObject::Connection connection
            = QObject::connect(&panel, &ArtworkPanel::pageShown, [&] { ++shown; });
        QElapsedTimer clock;
        clock.start();
        panel.show();
        panel.artworkChanged();
        const bool done = waitFor([&] { return shown > 0; }, 30000);
        firstPage.push_back(done ? double(clock.nsecsElapsed()) / 1e6 : 1e9);
        QObject::disconnect(connection);
        panel.hide();
    }
    const double firstPageMs = best(firstPage);

    progress(QStringLiteral("artwork: saving"));
    const double savePlainMs = bestMs(kRuns, [&] {
        ProductSession product;
        product.open(plain);
        product.save();
    });
    const double saveArtworkMs = bestMs(kRuns, [&] {
        ProductSession product;
        product.open(withArtwork);
        product.save();
    });

    say(QString());
    say(QStringLiteral("| A product with a 20 MB PDF artwork (best of %1) | Time | Target | "
                       "Verdict |")
            .arg(kRuns));
    say(QStringLiteral("|---|---|---|---|"));
    row(QStringLiteral("Open the product without the artwork"), openPlainMs, QStringLiteral("–"),
        true);
    row(QStringLiteral("Bare base64 decode of the artwork"), decodeMs, QStringLiteral("–"), true);
    const double openLimit = 1.5 * (openPlainMs + decodeMs);
    row(QStringLiteral("Open the product with the artwork"), openArtworkMs,
        QStringLiteral("≤ 1.5 × (%1 ms)").arg(formatMs(openPlainMs + decodeMs)),
        openArtworkMs <= openLimit);
    row(QStringLiteral("First artwork page shown (decode, hash, PDF, render)"), firstPageMs,
        QStringLiteral("< 500 ms"), firstPageMs < 500);
    row(QStringLiteral("Open and save the product without the artwork"), savePlainMs,
        QStringLiteral("–"), true);
    row(QStringLiteral("Open and save the product with the artwork"), saveArtworkMs,
        QStringLiteral("–"), true);
    if (sink < 0)
        say(QString());
}
