// Etikora's performance benchmark. Generates products of growing size, times
// the operations a user waits for in the real main window (on the platform
// the benchmark runs on) beside a minimal program of the same engine, starts
// the application itself to time its start-up and weigh its memory, and
// prints bench/RESULTS.md (Markdown) with the targets.
//
//   etikora-bench [--sizes=100,1000,10000,100000] [--no-startup] [--no-screen]
//                 [--app=PATH]
//   etikora-bench --answers [--sizes=...]   (the answers alone)
//   etikora-bench --overview   (the overview of a folder alone)

#include "ArtworkTiming.h"
#include "FileTiming.h"
#include "Machine.h"
#include "NullServices.h"
#include "Output.h"
#include "OverviewTiming.h"
#include "PageWatch.h"
#include "PersonWaits.h"
#include "ProcessMemory.h"
#include "ProductGenerator.h"
#include "ReportTiming.h"
#include "Results.h"
#include "ScreenTiming.h"
#include "Startup.h"
#include "ToolTiming.h"
#include "base/MonotonicClock.h"

#include "base/AppPaths.h"
#include "document/ProductDocument.h"
#include "htmlview/HtmlView.h"
#include "pages/Pages.h"
#include "questionnaire/Outline.h"
#include "support/MainWindowAccess.h"
#include "ui/EtikoraApplication.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <libxml/parser.h>
#include <libxml/xmlversion.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace etikora;

#ifndef ETIKORA_APP_EXECUTABLE
#define ETIKORA_APP_EXECUTABLE ""
#endif

namespace {

// --------------------------------------------------------------- in-process measurements

struct Bench
{
    QString appDir;
    QString executable; // the application, started for the times read off the screen
    bool screen = true; // whether those are measured
    bool answersOnly = false; // only the answers, in and beside the window
    QString folder; // where the generated products are written
    std::vector<int> sizes;
    std::map<int, GeneratedProduct> products;
    std::map<int, QString> files;

    Row fileSize = row(QStringLiteral("Product file size (MB)"), QString(), Kind::Informative);
    Row parse = row(QStringLiteral("libxml2 alone: xmlReadFile of the file (product's parse "
                                   "options; anchor)"),
        QString(), Kind::Informative);
    Row documentLoad = row(QStringLiteral("Product document load (file → tree, blanks "
                                          "dropped)"));
    Row documentLoadRatio = row(QStringLiteral("Product document load ÷ xmlReadFile"),
        QStringLiteral("≤ 1.5"), Kind::Ratio);
    Row loadProduct = row(QStringLiteral("loadProduct (file → outline laid out, first page "
                                         "handed over)"));
    Row loadRatio = row(QStringLiteral("loadProduct ÷ xmlReadFile"),
        QStringLiteral("≤ 1.5 at 100 000"), Kind::Ratio);
    Row rebuild = row(QStringLiteral("rebuildOutline with marks (outline laid out)"));
    Row pageShort = row(QStringLiteral("Item page, 20-line question (markup, frame, bytes)"),
        QStringLiteral("< 0.2 ms"));
    Row pageLong = row(QStringLiteral("Item page, 200-line question (markup, frame, bytes)"));
    Row answerHandOver = row(QStringLiteral("Answer cycle: TAK → next item's page handed to "
                                            "the view"),
        QStringLiteral("< 5 ms at 10 000"));
    Row answerCommand = row(QStringLiteral("Answer cycle: whole TAK command (title, "
                                           "completion check)"));
    Row answerLateHandOver = row(QStringLiteral("Answer cycle near the end, all earlier "
                                                "questions answered: TAK → next page handed "
                                                "over"));
    Row answerLate = row(QStringLiteral("Answer cycle near the end, all earlier questions "
                                        "answered: whole TAK command"));
    Row answerFrames = row(QStringLiteral("Answer cycle: frames the window composed from TAK "
                                          "until the next page was painted (informative)"),
        QString(), Kind::Informative);
    Row engineLoad = row(QStringLiteral("Web engine: page handed over → loaded "
                                        "(informative)"),
        QString(), Kind::Informative);
    Row bareSave = row(QStringLiteral("libxml2 alone: xmlSaveFormatFileEnc of the tree (UTF-8, "
                                      "indented, no sync; anchor)"),
        QString(), Kind::Informative);
    Row serialize = row(QStringLiteral("Product document serialize (tree → bytes in pieces, as "
                                       "the save writes them; no file)"));
    Row serializeToBytes = row(QStringLiteral("Product document serialize into one byte array "
                                              "(tests; informative)"),
        QString(), Kind::Informative);
    Row documentSave = row(QStringLiteral("Product document save (temporary file, sync, "
                                          "rename)"));
    Row saveRatio = row(QStringLiteral("Product document save ÷ xmlSaveFormatFileEnc "
                                       "(informative: the save also syncs)"),
        QString(), Kind::Ratio);
    Row save = row(QStringLiteral("saveProduct (document save, title, recent files)"));

    std::vector<Row *> rows()
    {
        return { &fileSize, &parse, &documentLoad, &documentLoadRatio, &loadProduct, &loadRatio,
            &rebuild, &pageShort, &pageLong, &answerHandOver, &answerCommand, &answerLateHandOver,
            &answerLate, &answerFrames, &engineLoad, &bareSave, &serialize, &serializeToBytes,
            &documentSave, &saveRatio, &save };
    }

    static int runsFor(int size)
    {
        if (size <= 100)
            return 51;
        if (size <= 1000)
            return 31;
        if (size <= 10000)
            return 11;
        return 5;
    }
};

void generateProducts(Bench &bench)
{
    for (const int size : bench.sizes) {
        progress(QStringLiteral("generating a product of %1 questions").arg(size));
        GeneratedProduct product = generateProduct(size);
        const QString path = QStringLiteral("%1/product-%2.etk").arg(bench.folder).arg(size);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(product.bytes) != product.bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        bench.fileSize.values[size] = double(product.bytes.size()) / 1e6;
        bench.files[size] = path;
        bench.products[size] = std::move(product);
    }
}

// Open and save of the file beside libxml2 alone on the same file.
void measureParse(Bench &bench, int size)
{
    const FileTimes times
        = timeFileOperations(bench.files[size], bench.folder, Bench::runsFor(size));
    bench.parse.values[size] = times.bareRead;
    bench.documentLoad.values[size] = times.documentLoad;
    bench.documentLoadRatio.values[size] = times.documentLoad / times.bareRead;
    bench.bareSave.values[size] = times.bareSave;
    bench.serialize.values[size] = times.serialize;
    bench.serializeToBytes.values[size] = times.serializeToBytes;
    bench.documentSave.values[size] = times.documentSave;
    bench.saveRatio.values[size] = times.documentSave / times.bareSave;
}

// Finds up to `count` unanswered questions without a TAK remark that have a
// following question in their group, from the middle of the outline on.
std::vector<OutlinePosition> answerTargets(const MainWindow &form, int startGroup, int count)
{
    const OutlineIndex index(form.session()->rootElement());
    std::vector<OutlinePosition> targets;
    for (int g = startGroup + 1; g < index.groupCount() && int(targets.size()) < count; ++g) {
        for (int q = 0; q + 1 < index.questionCount(g) && int(targets.size()) < count; ++q) {
            const XmlNode question = index.questionElement(g, q);
            if (!question.attributeText(QStringLiteral("Answer")).isEmpty())
                continue;
            bool hasRemark = false;
            for (XmlNode child = question.firstChild(); child; child = child.nextSibling())
                hasRemark = hasRemark || child.nodeName() == QLatin1String("AnsYES");
            if (!hasRemark) {
                targets.push_back({ g, q });
                break;
            }
        }
        // Every target sits in a group of its own, as far apart as the
        // outline allows.
        g += std::max(0, index.groupCount() / (4 * std::max(count, 1)));
    }
    return targets;
}

QModelIndex itemAt(const MainWindow &form, const OutlinePosition &position)
{
    return outlineModel(form)->indexOf(position);
}

// Loads the product file into the window's session; the benchmark cannot go
// on without it.
void loadProduct(MainWindow &form, const QString &file)
{
    if (!form.session()->open(file))
        qFatal(
            "the benchmark's product did not load: %s", qPrintable(form.session()->errorString()));
}

// Builds the outline anew from the open product and selects its first
// group in the view, as a load does; the session's current item is that
// group already.
void rebuildOutline(MainWindow &form)
{
    outlineModel(form)->reset(OutlineIndex(form.session()->rootElement()));
    outlineView(form)->setCurrentIndex(itemAt(form, { 0, -1 }));
}

struct CycleTimes
{
    std::vector<double> handOver;
    std::vector<double> command;
    std::vector<double> engine;
    std::vector<double> painted; // TAK → the next page painted in the view
    std::vector<double> frames; // window frames composed in the same time
    QStringList pages; // the next pages as shown, for the floor
    std::vector<OutlinePosition> answered; // the question answered before each of pages
};

// Counts the frames a window composes: whatever widget repaints, the page
// view's among them, the window's top-level widget is asked once per frame
// to update.
class FrameCounter : public QObject
{
public:
    explicit FrameCounter(QWidget *window)
        : m_window(window)
    {
        m_window->installEventFilter(this);
    }
    ~FrameCounter() override { m_window->removeEventFilter(this); }

    int frames = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest)
            ++frames;
        return false;
    }

private:
    QWidget *m_window;
};

// TAK on each target in turn, a question without a remark, timed until the
// next item's page has been handed to the view. The outline's selection
// signal reaches this benchmark's handler after the window's own, that is
// right after showItemPage has returned for the next item. The first cycle
// warms the caches and is not counted.
CycleTimes runAnswerCycles(
    MainWindow &form, PageWatch &pages, const std::vector<OutlinePosition> &targets, int size)
{
    CycleTimes times;
    FrameCounter counter(&form);
    qint64 handedOver = 0;
    bool armed = false;
    const QMetaObject::Connection watch = QObject::connect(outlineView(form)->selectionModel(),
        &QItemSelectionModel::currentChanged, outlineView(form), [&] {
            if (armed) {
                handedOver = monotonicNs();
                armed = false;
            }
        });
    for (size_t i = 0; i < targets.size(); ++i) {
        const QModelIndex item = itemAt(form, targets[i]);
        int before = pages.loaded();
        int paintedBefore = pages.painted();
        if (outlineView(form)->currentIndex() != item) {
            outlineView(form)->setCurrentIndex(item);
            pages.waitBeyond(before);
            pages.waitPaintedBeyond(paintedBefore, 5000);
        }
        // A pause of 20 ms and a part of a frame, different each time, so
        // that the answers fall at every point of the engine's frame cycle
        // and not always at the same one; the floor pauses alike.
        PageWatch::settle(20 + int(i * 7 % 17));
        if (!mainAction(form, "answerYesAction")->isEnabled())
            continue;
        const QModelIndex expected = nextItem(form, item);

        before = pages.loaded();
        paintedBefore = pages.painted();
        armed = true;
        handedOver = 0;
        counter.frames = 0;
        const qint64 start = monotonicNs();
        mainAction(form, "answerYesAction")->trigger();
        const qint64 end = monotonicNs();
        const bool loaded = pages.waitBeyond(before);
        const bool painted = loaded && pages.waitPaintedBeyond(paintedBefore, 5000);
        if (outlineView(form)->currentIndex() != expected || handedOver == 0) {
            progress(QStringLiteral("an answer cycle at %1 questions did not move to the next "
                                    "item")
                         .arg(size));
            continue;
        }
        if (i == 0)
            continue;
        times.handOver.push_back(double(handedOver - start) / 1e6);
        times.command.push_back(double(end - start) / 1e6);
        if (loaded)
            times.engine.push_back(double(pages.lastLoadNs() - handedOver) / 1e6);
        if (painted) {
            times.frames.push_back(counter.frames);
            times.painted.push_back(double(pages.lastPaintNs() - start) / 1e6);
            times.pages << pageHtml(pageView(form));
            times.answered.push_back(targets[i]);
        }
    }
    QObject::disconnect(watch);
    return times;
}

// Answers every question TAK except one question in each of the last
// groups (unanswered, without a TAK remark, followed by another question of
// its group), and returns those in outline order. The outline must be
// rebuilt afterwards for its marks.
std::vector<OutlinePosition> answerLastTargets(const MainWindow &form, int count)
{
    const OutlineIndex index(form.session()->rootElement());
    std::vector<OutlinePosition> targets;
    for (int g = index.groupCount() - 1; g >= 0 && int(targets.size()) < count; --g) {
        for (int q = 0; q + 1 < index.questionCount(g); ++q) {
            const XmlNode question = index.questionElement(g, q);
            bool hasRemark = false;
            for (XmlNode child = question.firstChild(); child; child = child.nextSibling())
                hasRemark = hasRemark || child.nodeName() == QLatin1String("AnsYES");
            if (!hasRemark) {
                targets.push_back({ g, q });
                break;
            }
        }
    }
    std::reverse(targets.begin(), targets.end());
    for (int g = 0; g < index.groupCount(); ++g) {
        for (int q = 0; q < index.questionCount(g); ++q) {
            const bool target = std::find(targets.begin(), targets.end(), OutlinePosition { g, q })
                != targets.end();
            index.questionElement(g, q).setAttribute(
                QStringLiteral("Answer"), target ? QString() : QStringLiteral("YES"));
        }
    }
    return targets;
}

// The answer cycle in the middle of the outline, inside the window and then
// read off the screen beside the floor.
void measureAnswers(Bench &bench, MainWindow &form, PageWatch &pages, int size)
{
    const QString &path = bench.files[size];
    const int cycles = 15;
    const CycleTimes middle = runAnswerCycles(
        form, pages, answerTargets(form, bench.products[size].middleGroup, cycles + 1), size);
    bench.answerHandOver.values[size] = median(middle.handOver);
    bench.answerCommand.values[size] = median(middle.command);
    bench.engineLoad.values[size] = median(middle.engine);
    bench.answerFrames.values[size] = median(middle.frames);
    personWaits().answerPainted.values[size] = median(middle.painted);
    runFloors(size, QStringList { personWaits().startPage } + middle.pages,
        QStringLiteral("%1/floor-%2").arg(bench.folder).arg(size));
    if (!bench.screen)
        return;
    progress(QStringLiteral("answers on screen at %1 questions").arg(size));
    std::vector<std::pair<int, int>> answered;
    for (const OutlinePosition &position : middle.answered)
        answered.emplace_back(position.group, position.question);
    addAnswersOnScreen(size,
        measureAnswersOnScreen(bench.executable, path, answered,
            QStringList { personWaits().startPage } + middle.pages,
            QStringLiteral("%1/screen-%2").arg(bench.folder).arg(size)));
}

void measureWindow(Bench &bench, MainWindow &form, PageWatch &pages, int size)
{
    const QString &path = bench.files[size];
    const QString &smallest = bench.files[bench.sizes.front()];
    const int runs = Bench::runsFor(size);

    const auto loadUntimed = [&](const QString &file) {
        const int before = pages.loaded();
        loadProduct(form, file);
        outlineView(form)->doItemsLayout();
        pages.waitBeyond(before);
    };

    if (bench.answersOnly) {
        loadUntimed(path);
        measureAnswers(bench, form, pages, size);
        loadUntimed(smallest);
        return;
    }

    // 1. loadProduct, replacing the smallest product each time.
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            loadUntimed(smallest);
            const int before = pages.loaded();
            QElapsedTimer clock;
            clock.start();
            loadProduct(form, path);
            outlineView(form)->doItemsLayout();
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            pages.waitBeyond(before);
        }
        bench.loadProduct.values[size] = best(times);
        bench.loadRatio.values[size] = best(times) / bench.parse.values[size];
    }

    // 2. rebuildOutline on the open product. The session's current item
    // stays the same, so no page is shown anew.
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer clock;
            clock.start();
            rebuildOutline(form);
            outlineView(form)->doItemsLayout();
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        bench.rebuild.values[size] = best(times);
    }

    // 3. One item page without the view.
    {
        const int middle = bench.products[size].middleGroup;
        const OutlineIndex index(form.session()->rootElement());
        QStringList listCloseTags;
        ItemPageBuilder builder(listCloseTags, form.appDir());
        qsizetype sink = 0;
        const auto pageTime = [&](int question) {
            const XmlNode node = index.questionElement(middle, question);
            const NumberingContext numbering = numberingOf({ middle, question });
            constexpr int batch = 200;
            std::vector<double> perPage;
            for (int round = 0; round < 15; ++round) {
                QElapsedTimer clock;
                clock.start();
                for (int i = 0; i < batch; ++i) {
                    const ItemPageBuilder::Result result = builder.build(node, numbering);
                    sink += pageBytes(buildPage(form.headHtml(), result.body)).size();
                }
                perPage.push_back(double(clock.nsecsElapsed()) / 1e6 / batch);
            }
            return best(perPage);
        };
        bench.pageShort.values[size] = pageTime(0);
        bench.pageLong.values[size] = pageTime(1);
        if (sink == 0)
            say(QStringLiteral("(no page bytes were built)"));
    }

    // 4. The answer cycle, in the middle of the outline, and again near its
    // end once every question before it is answered, when the completion
    // check has the whole outline to walk.
    {
        measureAnswers(bench, form, pages, size);
        const int cycles = 15;
        const auto lateTargets = answerLastTargets(form, cycles + 1);
        const int before = pages.loaded();
        rebuildOutline(form);
        pages.waitBeyond(before);
        const CycleTimes late = runAnswerCycles(form, pages, lateTargets, size);
        bench.answerLateHandOver.values[size] = median(late.handOver);
        bench.answerLate.values[size] = median(late.command);
    }

    // 5. saveProduct.
    {
        const QString target = QStringLiteral("%1/saved-%2.etk").arg(bench.folder).arg(size);
        bench.save.values[size] = bestMs(runs, [&] { form.session()->document().save(target); });
        QFile::remove(target);
    }

    // Release the product before the next size is measured.
    loadUntimed(smallest);
}

// Where the memory of the largest product goes inside the main window: the
// document tree and the rest (the outline's items, mostly), counted as heap
// bytes in use, and what the process's PSS grows by, which also holds heap
// pages freed while loading and not given back.
struct WindowMemory
{
    double heapMiB = -1; // the product opened in the window
    double documentHeapMiB = -1; // one more document tree of the same file
    double pssMiB = -1; // the window's product, as PSS growth
    double trimmedPssMiB = -1; // the same once freed heap pages are given back
};

double heapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024.0 / 1024.0;
}

double ownPssMiB()
{
    return double(processPssKiB(getpid())) / 1024.0;
}

WindowMemory measureWindowMemory(Bench &bench, MainWindow &form, PageWatch &pages)
{
    WindowMemory memory;
    const auto load = [&](const QString &file) {
        const int before = pages.loaded();
        loadProduct(form, file);
        outlineView(form)->doItemsLayout();
        pages.waitBeyond(before);
        PageWatch::settle(500);
    };
    load(bench.files[bench.sizes.front()]);
    malloc_trim(0);
    const double heapBase = heapInUseMiB();
    const double pssBase = ownPssMiB();
    load(bench.files[bench.sizes.back()]);
    memory.heapMiB = heapInUseMiB() - heapBase;
    memory.pssMiB = ownPssMiB() - pssBase;
    malloc_trim(0);
    memory.trimmedPssMiB = ownPssMiB() - pssBase;
    const double heapBefore = heapInUseMiB();
    ProductDocument extra;
    extra.load(bench.files[bench.sizes.back()]);
    memory.documentHeapMiB = heapInUseMiB() - heapBefore;
    return memory;
}

// --------------------------------------------------------------- report

void printTable(Bench &bench)
{
    QStringList header { QStringLiteral("Operation (ms: best run; answer cycles: median)") };
    for (const int size : bench.sizes)
        header << formatSize(size);
    for (size_t i = 1; i < bench.sizes.size(); ++i)
        header << QStringLiteral("×%1→%2").arg(
            formatSize(bench.sizes[i - 1]), formatSize(bench.sizes[i]));
    header << QStringLiteral("Target") << QStringLiteral("Result");
    say(QStringLiteral("| ") + header.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    say(QStringLiteral("|") + QStringLiteral("---|").repeated(header.size()));

    for (Row *row : bench.rows()) {
        QStringList cells { row->name };
        for (const int size : bench.sizes) {
            const double value = valueAt(*row, size);
            cells << (row->isRatio ? (value < 0 ? QStringLiteral("–")
                                                : QString::number(value, 'f', 2) + QChar(0xd7))
                                   : formatMs(value));
        }
        for (size_t i = 1; i < bench.sizes.size(); ++i) {
            const double a = valueAt(*row, bench.sizes[i - 1]);
            const double b = valueAt(*row, bench.sizes[i]);
            cells << (a > 0 && b >= 0 && !row->isRatio
                    ? QString::number(b / a, 'f', 1) + QChar(0xd7)
                    : QStringLiteral("–"));
        }

        // Pass or miss: the row's own target and, for operations, linear
        // growth.
        std::optional<bool> verdict;
        if (row == &bench.loadRatio) {
            const double ratio = valueAt(*row, 100000);
            if (ratio > 0)
                verdict = ratio <= 1.5;
        } else if (row == &bench.documentLoadRatio) {
            std::optional<bool> ok;
            for (const auto &[size, value] : row->values)
                ok = ok.value_or(true) && value <= 1.5;
            verdict = ok;
        } else if (row == &bench.pageShort) {
            std::optional<bool> ok;
            for (const auto &[size, value] : row->values)
                ok = ok.value_or(true) && value < 0.2;
            verdict = ok;
        } else if (row == &bench.answerHandOver) {
            const double at10k = valueAt(*row, 10000);
            if (at10k > 0)
                verdict = at10k < 5.0;
        }
        const std::optional<bool> growth = row->linear ? growthVerdict(*row) : std::nullopt;
        if (growth)
            verdict = verdict.value_or(true) && *growth;

        QString target = row->target;
        if (row->linear)
            target = target.isEmpty() ? QStringLiteral("linear (≤ 12× per step)")
                                      : target + QStringLiteral("; linear");
        cells << target << verdictText(verdict);
        say(QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    }
}

// The head of bench/RESULTS.md: how the file is made and on what machine.
void printPreamble(const QString &loadBefore)
{
    say(QStringLiteral("# Benchmark results"));
    say(QString());
    say(QStringLiteral(
        "Written by the benchmark itself (`scripts/bench.sh --write-results`); "
        "every figure below is from the one run named here. The benchmark generates products "
        "of growing size and measures in a real, shown main window; the floor is "
        "`etikora-bench-floor`, a minimal Qt WebEngine program built with it that shows the "
        "same pages (each by `setHtml`, or by replacing the body in place). A page counts as "
        "painted when the engine has begun the second animation frame after it was put in "
        "place, reported from a script world of the program's own, in Etikora and in the floor "
        "alike. The answer is the TAK action (Ctrl+Shift+T) triggered on a question without a "
        "remark, timed until the next item's page is painted; times are medians of 15 answers. "
        "The targets for what a person waits for are read off the screen instead, with real "
        "key presses (see below). Ratios are the targets; absolute times depend on the machine and "
        "its load. PSS splits "
        "the pages of shared libraries among every process that maps them, the benchmark's own "
        "included, so between programs the private anonymous memory (Pss_Anon) compares "
        "better."));
    say(QString());
    say(QStringLiteral("Run: %1 (Release build)")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODate)));
    say(QStringLiteral("Machine: ") + machineDescription());
    const QString loadAfter = loadAverage();
    say(QStringLiteral("Load average (1, 5, 15 min) at the start: %1; at the end: %2")
            .arg(loadBefore, loadAfter));
    // More runnable work than about one core's share of the machine means
    // other programs took turns with the one measured.
    const double busiest = std::max(loadBefore.section(QLatin1Char(','), 0, 0).toDouble(),
        loadAfter.section(QLatin1Char(','), 0, 0).toDouble());
    if (busiest > 0.75 * double(sysconf(_SC_NPROCESSORS_ONLN)))
        say(QStringLiteral("\n**The machine was busy during this run** (a load average of %1 on "
                           "%2 cores): the times below include other programs' turns, and even "
                           "the ratios drift by a frame or more. Run it again on a quiet machine "
                           "before reading the figures as the program's.")
                .arg(busiest, 0, 'f', 2)
                .arg(sysconf(_SC_NPROCESSORS_ONLN)));
    say(QString());
}

} // namespace

int main(int argc, char *argv[])
{
    HtmlView::prepareEngine();
    EtikoraApplication app(argc, argv);
    SilentDialogs dialogs;

    Bench bench;
    bench.sizes = { 100, 1000, 10000, 100000 };
    bool startup = true;
    QString executable
        = qEnvironmentVariable("ETIKORA_BENCH_APP", QString::fromUtf8(ETIKORA_APP_EXECUTABLE));
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--sizes="))) {
            bench.sizes.clear();
            for (const QString &size : argument.mid(8).split(QLatin1Char(',')))
                bench.sizes.push_back(size.toInt());
            std::sort(bench.sizes.begin(), bench.sizes.end());
        } else if (argument == QLatin1String("--overview")) {
            printOverviewTiming();
            return 0;
        } else if (argument == QLatin1String("--no-startup")) {
            startup = false;
        } else if (argument == QLatin1String("--no-screen")) {
            bench.screen = false;
        } else if (argument == QLatin1String("--answers")) {
            bench.answersOnly = true;
            startup = false;
        } else if (argument.startsWith(QLatin1String("--app="))) {
            executable = argument.mid(6);
        } else {
            say(QStringLiteral("usage: etikora-bench [--sizes=100,1000,10000,100000] "
                               "[--no-startup] [--no-screen] [--answers] [--app=PATH]"));
            return 2;
        }
    }

    QTemporaryDir folder;
    bench.folder = folder.path();
    // The windows measured here, and the programs started, keep their
    // recovery copies in a data folder of the benchmark's own: none is left
    // for the user, and none left by the user is offered at a timed start.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    // Their settings too: every start has the window's default place and
    // size, whatever an earlier run or the user left.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    bench.executable = executable;
    bench.appDir = applicationFolder();
    generateProducts(bench);

    const QString loadBefore = loadAverage();

    // Start-up first, while nothing else of the benchmark is running.
    StartupResult startupResult;
    if (startup)
        startupResult = measureStartup(executable, bench.files[bench.sizes.back()], 6);

    SilentDialogs windowDialogs;
    NullOpener opener;
    NullFetcher fetcher;
    MainWindow form({ bench.appDir, &windowDialogs, &opener, &fetcher });
    PageWatch pages(pageView(form));
    form.show();
    pages.waitBeyond(0);
    pages.waitPaintedBeyond(0, 5000);
    personWaits().startPage = pageHtml(pageView(form));
    if (startup && bench.screen)
        personWaits().startOnScreen = measureStartsOnScreen(executable, personWaits().startPage,
            QStringLiteral("%1/screen-start").arg(bench.folder), 6);
    // A new product brings up the product layout the answers are timed in.
    mainAction(form, "newAction")->trigger();
    personWaits().viewSize = pageView(form)->size();

    xmlInitParser();
    for (const int size : bench.sizes) {
        progress(QStringLiteral("measuring %1 questions").arg(size));
        if (!bench.answersOnly)
            measureParse(bench, size);
        measureWindow(bench, form, pages, size);
    }
    if (bench.answersOnly) {
        printPersonWaits(bench.sizes, nullptr);
        say(QString());
        for (const int size : bench.sizes)
            say(QStringLiteral("At %1 questions: TAK command %2 ms, page handed over after %3 ms, "
                               "%4 frames composed until the page was painted")
                    .arg(formatSize(size), formatMs(bench.answerCommand.values[size]),
                        formatMs(bench.answerHandOver.values[size]))
                    .arg(bench.answerFrames.values[size]));
        return 0;
    }

    progress(QStringLiteral("weighing the largest product in the window"));
    const WindowMemory windowMemory = measureWindowMemory(bench, form, pages);

    printPreamble(loadBefore);
    printPersonWaits(bench.sizes, startup ? &startupResult : nullptr);
    say(QString());
    say(QStringLiteral("### Operations inside the main window"));
    say(QString());
    printTable(bench);
    say(QString());
    say(QStringLiteral("| Memory of %1 questions in the benchmark's main window | MB |")
            .arg(formatSize(bench.sizes.back())));
    say(QStringLiteral("|---|---|"));
    say(QStringLiteral("| Heap in use after opening the product | %1 |")
            .arg(windowMemory.heapMiB, 0, 'f', 0));
    say(QStringLiteral("| of which the document tree (heap of one more tree of the same file) "
                       "| %1 |")
            .arg(windowMemory.documentHeapMiB, 0, 'f', 0));
    say(QStringLiteral("| the rest: outline items, captions, index, page | %1 |")
            .arg(windowMemory.heapMiB - windowMemory.documentHeapMiB, 0, 'f', 0));
    say(QStringLiteral("| Growth of the process's PSS for the same opening | %1 |")
            .arg(windowMemory.pssMiB, 0, 'f', 0));
    say(QStringLiteral("| The same after malloc_trim(0) gave freed heap pages back | %1 |")
            .arg(windowMemory.trimmedPssMiB, 0, 'f', 0));
    if (startup) {
        say(QString());
        printStartup(startupResult, bench.sizes.back());
    }
    printReportTiming(bench.appDir);
    progress(QStringLiteral("writing reports of every size"));
    printReportScaling(executable, bench.sizes);
    printToolTiming(bench.appDir);
    printArtworkTiming(bench.appDir);
    printOverviewTiming();
    if (!windowDialogs.errors.isEmpty())
        say(QStringLiteral("\nErrors shown by the main window: ")
            + windowDialogs.errors.join(QStringLiteral("; ")));
    return 0;
}
