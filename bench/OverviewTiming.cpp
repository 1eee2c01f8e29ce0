#include "OverviewTiming.h"

#include "Output.h"
#include "ProductGenerator.h"

#include "base/MonotonicClock.h"
#include "document/XmlParser.h"
#include "pages/ProductOverviewModel.h"
#include "pages/ProductOverviewScan.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <libxml/parser.h>

#include <vector>

using namespace etikora;

namespace {

constexpr int kProducts = 500;
constexpr int kQuestions = 118;
constexpr int kRuns = 5;
constexpr double kFirstRowsTargetMs = 200.0;
constexpr double kWholeTargetMs = 3000.0;

struct ScanTimes
{
    double firstRowMs = 0;
    double wholeMs = 0;
    int rows = 0;
};

ScanTimes timeScan(const QString &folder)
{
    ProductOverviewModel model;
    ProductOverviewScan scan(&model);
    ScanTimes times;
    QElapsedTimer clock;
    QEventLoop loop;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &loop, [&] {
        if (times.firstRowMs == 0)
            times.firstRowMs = double(clock.nsecsElapsed()) / 1e6;
    });
    QObject::connect(&scan, &ProductOverviewScan::finished, &loop, [&] {
        times.wholeMs = double(clock.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    clock.start();
    scan.setFolder(folder, true);
    loop.exec();
    times.rows = model.rowCount();
    return times;
}

} // namespace

void printOverviewTiming()
{
    progress(
        QStringLiteral("generating %1 products of %2 questions").arg(kProducts).arg(kQuestions));
    QTemporaryDir folder;
    const GeneratedProduct product = generateProduct(kQuestions);
    std::vector<QString> paths;
    for (int i = 0; i < kProducts; ++i) {
        const QString path
            = folder.filePath(QStringLiteral("produkt-%1.etk").arg(i, 3, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(product.bytes) != product.bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        paths.push_back(path);
    }

    progress(QStringLiteral("timing the overview of %1 products").arg(kProducts));
    const double bytesMs = bestMs(kRuns, [&] {
        for (const QString &path : paths) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                file.readAll();
        }
    });
    const double treesMs = bestMs(kRuns, [&] {
        for (const QString &path : paths) {
            xmlDocPtr document
                = xmlReadFile(QFile::encodeName(path).constData(), nullptr, kProductParseOptions);
            xmlFreeDoc(document);
        }
    });
    std::vector<double> firstRows;
    std::vector<double> whole;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        const ScanTimes times = timeScan(folder.path());
        firstRows.push_back(times.firstRowMs);
        whole.push_back(times.wholeMs);
        rows = times.rows;
    }
    const double firstMs = best(firstRows);
    const double wholeMs = best(whole);

    const auto verdict = [](double ms, double target) {
        return ms < target ? QStringLiteral("met") : QStringLiteral("NOT MET");
    };
    say(QString());
    say(QStringLiteral("| Overview of a folder, %1 products of %2 questions (%3 kB each; best of "
                       "%4, files in the page cache) | Time | Target | Verdict |")
            .arg(kProducts)
            .arg(kQuestions)
            .arg(product.bytes.size() / 1024)
            .arg(kRuns));
    say(QStringLiteral("|---|---|---|---|"));
    say(QStringLiteral("| First row in the table (listing, one file read, row handed over) | %1 "
                       "ms | < %2 ms | %3 |")
            .arg(formatMs(firstMs))
            .arg(kFirstRowsTargetMs, 0, 'f', 0)
            .arg(verdict(firstMs, kFirstRowsTargetMs)));
    say(QStringLiteral("| Whole table (%1 rows, streaming reader in the worker) | %2 ms | < %3 ms "
                       "| %4 |")
            .arg(rows)
            .arg(formatMs(wholeMs))
            .arg(kWholeTargetMs, 0, 'f', 0)
            .arg(verdict(wholeMs, kWholeTargetMs)));
    say(QStringLiteral("| Bare read of the same files: their bytes | %1 ms | – | – |")
            .arg(formatMs(bytesMs)));
    say(QStringLiteral("| Bare read of the same files: libxml2 xmlReadFile into trees | %1 ms | – "
                       "| – |")
            .arg(formatMs(treesMs)));
}
