// Etikora's performance benchmark. Generates products of growing size, times
// the operations a user waits for in the real main window (on the platform
// the benchmark runs on), starts the application itself to time its start-up
// and weigh its memory, and prints one Markdown table with the targets.
//
//   etikora-bench [--sizes=100,1000,10000,100000] [--no-startup] [--app=PATH]

#include "FileTiming.h"
#include "NullServices.h"
#include "ProcessMemory.h"
#include "ProductGenerator.h"
#include "ReportTiming.h"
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

// --------------------------------------------------------------- output

void say(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void progress(const QString &text)
{
    std::fputs((QStringLiteral("… ") + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

QString formatMs(double ms)
{
    if (ms < 0)
        return QStringLiteral("–");
    if (ms < 1)
        return QString::number(ms, 'f', 3);
    if (ms < 100)
        return QString::number(ms, 'f', 2);
    return QString::number(ms, 'f', 0);
}

QString formatSize(int questions)
{
    QString text = QString::number(questions);
    for (qsizetype at = text.size() - 3; at > 0; at -= 3)
        text.insert(at, QChar(0x2009)); // thin space, as Polish writes thousands
    return text;
}

// --------------------------------------------------------------- timing

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The fastest of several runs: the other helpers of a shared machine only
// ever add to a time, so the best run is the closest to the work's own cost.
double best(const std::vector<double> &values)
{
    return values.empty() ? -1 : *std::min_element(values.begin(), values.end());
}

// The best of several runs of work, in milliseconds; prepare runs before
// each, untimed.
double bestMs(
    int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return best(times);
}

// Counts the pages the view reports as loaded, so that each measurement
// starts with the engine idle.
class PageWatch
{
public:
    explicit PageWatch(HtmlView *view)
    {
        QObject::connect(view, &HtmlView::pageLoaded, view, [this] {
            ++m_loaded;
            m_lastLoadNs = monotonicNs();
            if (m_loop)
                m_loop->quit();
        });
    }

    int loaded() const { return m_loaded; }
    qint64 lastLoadNs() const { return m_lastLoadNs; }

    // Waits until more than `count` pages have loaded; false on time-out.
    bool waitBeyond(int count, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_loaded <= count && clock.elapsed() < timeoutMs) {
            QEventLoop loop;
            m_loop = &loop;
            QTimer::singleShot(
                std::max<qint64>(1, timeoutMs - clock.elapsed()), &loop, &QEventLoop::quit);
            loop.exec();
            m_loop = nullptr;
        }
        if (m_loaded <= count)
            progress(QStringLiteral("the view did not report a page within %1 ms").arg(timeoutMs));
        return m_loaded > count;
    }

    // Lets pending events run for a while (layout, paint, engine messages).
    static void settle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    int m_loaded = 0;
    qint64 m_lastLoadNs = 0;
    QEventLoop *m_loop = nullptr;
};

// --------------------------------------------------------------- results

struct Row
{
    QString name;
    std::map<int, double> values; // by question count
    QString target;
    bool linear = true; // held to the linear growth target
    bool isRatio = false;
};

enum class Kind { Operation, Informative, Ratio };

Row row(const QString &name, const QString &target = QString(), Kind kind = Kind::Operation)
{
    Row made;
    made.name = name;
    made.target = target;
    made.linear = kind == Kind::Operation;
    made.isRatio = kind == Kind::Ratio;
    return made;
}

double valueAt(const Row &row, int size)
{
    const auto found = row.values.find(size);
    return found == row.values.end() ? -1 : found->second;
}

// The linear-growth target: ten times the questions costs at most twelve
// times the time, for each step from 1 000 questions on.
constexpr double kMaxGrowth = 12.0;

std::optional<bool> growthVerdict(const Row &row)
{
    std::optional<bool> verdict;
    for (const int from : { 1000, 10000 }) {
        const double a = valueAt(row, from);
        const double b = valueAt(row, from * 10);
        if (a <= 0 || b < 0)
            continue;
        const bool ok = b / a <= kMaxGrowth;
        verdict = verdict.value_or(true) && ok;
    }
    return verdict;
}

// --------------------------------------------------------------- machine

// The value of the first "name: value" line of a /proc file that starts with
// prefix. Such files report a size of 0, so they are read to their end.
QString firstLineOf(const QString &path, const QByteArray &prefix)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    }
    return {};
}

QString machineDescription()
{
    const QString cpu = firstLineOf(QStringLiteral("/proc/cpuinfo"), "model name");
    const QString memory = firstLineOf(QStringLiteral("/proc/meminfo"), "MemTotal");
    const double memoryGiB = memory.split(QLatin1Char(' ')).value(0).toDouble() / 1024.0 / 1024.0;
    return QStringLiteral("%1, %2 cores, %3 GiB RAM; %4 %5 (kernel %6); Qt %7, libxml2 %8; "
                          "platform \"%9\"%10")
        .arg(cpu.isEmpty() ? QStringLiteral("unknown CPU") : cpu)
        .arg(sysconf(_SC_NPROCESSORS_ONLN))
        .arg(memoryGiB, 0, 'f', 1)
        .arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(),
            QSysInfo::kernelVersion(), QString::fromLatin1(qVersion()),
            QString::fromLatin1(LIBXML_DOTTED_VERSION), QGuiApplication::platformName(),
            qEnvironmentVariableIsSet("DISPLAY")
                ? QStringLiteral(", display %1").arg(qEnvironmentVariable("DISPLAY"))
                : QString());
}

// --------------------------------------------------------------- in-process measurements

struct Bench
{
    QString appDir;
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
            &answerLate, &engineLoad, &bareSave, &serialize, &serializeToBytes, &documentSave,
            &saveRatio, &save };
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
// group, as a load does.
void rebuildOutline(MainWindow &form)
{
    outlineModel(form)->reset(form.session()->rootElement());
    outlineView(form)->setCurrentIndex(itemAt(form, { 0, -1 }));
}

struct CycleTimes
{
    std::vector<double> handOver;
    std::vector<double> command;
    std::vector<double> engine;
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
        if (outlineView(form)->currentIndex() != item) {
            outlineView(form)->setCurrentIndex(item);
            pages.waitBeyond(before);
        }
        PageWatch::settle(20);
        if (!mainAction(form, "answerYesAction")->isEnabled())
            continue;
        const QModelIndex expected = nextItem(form, item);

        before = pages.loaded();
        armed = true;
        handedOver = 0;
        const qint64 start = monotonicNs();
        mainAction(form, "answerYesAction")->trigger();
        const qint64 end = monotonicNs();
        const bool loaded = pages.waitBeyond(before);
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

    // 2. rebuildOutline on the open product.
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const int before = pages.loaded();
            QElapsedTimer clock;
            clock.start();
            rebuildOutline(form);
            outlineView(form)->doItemsLayout();
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            pages.waitBeyond(before);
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
            NumberingContext numbering;
            numbering.level = 1;
            numbering.position = question;
            numbering.parentPosition = middle;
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
        const int cycles = 15;
        const CycleTimes middle = runAnswerCycles(
            form, pages, answerTargets(form, bench.products[size].middleGroup, cycles + 1), size);
        bench.answerHandOver.values[size] = median(middle.handOver);
        bench.answerCommand.values[size] = median(middle.command);
        bench.engineLoad.values[size] = median(middle.engine);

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

// --------------------------------------------------------------- start-up and memory

struct StartupResult
{
    std::vector<double> shownMs;
    std::vector<double> paintedMs;
    std::vector<double> shownSelfMs; // as the process itself counts from its start
    TreeMemory afterStartup;
    TreeMemory afterLargest;
    double openMs = -1;
    double pagesMs = -1;
    int pagesShown = 0;
    QString problem;
};

class ProbedApplication
{
public:
    explicit ProbedApplication(const QString &executable)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ETIKORA_STARTUP_PROBE"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_startNs = monotonicNs();
        m_process.start(executable, {});
    }

    ~ProbedApplication()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        send("quit");
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    qint64 startNs() const { return m_startNs; }
    qint64 pid() const { return m_process.processId(); }

    void send(const QByteArray &command)
    {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(1000);
    }

    // The next line from the probe that starts with "probe <word>", or
    // nothing on time-out or exit.
    std::optional<QList<QByteArray>> waitFor(const QByteArray &word, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                const QList<QByteArray> fields = m_process.readLine().trimmed().split(' ');
                if (fields.value(0) != "probe")
                    continue;
                if (fields.value(1) == "error")
                    m_errors.append(QString::fromUtf8(fields.mid(2).join(' ')));
                if (fields.value(1) == word)
                    return fields;
            }
            if (m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            m_process.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - clock.elapsed())));
        }
        return std::nullopt;
    }

    QString errors() const { return m_errors.join(QStringLiteral("; ")); }

private:
    QProcess m_process;
    qint64 m_startNs = 0;
    QStringList m_errors;
};

StartupResult measureStartup(const QString &executable, const QString &largest, int runs)
{
    StartupResult result;
    if (!QFileInfo(executable).isExecutable()) {
        result.problem = QStringLiteral("the application %1 was not found").arg(executable);
        return result;
    }
    for (int run = 0; run < runs; ++run) {
        progress(QStringLiteral("start-up run %1 of %2").arg(run + 1).arg(runs));
        ProbedApplication app(executable);
        const auto shown = app.waitFor("shown", 60000);
        if (!shown) {
            result.problem = QStringLiteral(
                "the application did not report its main window: it was built without the "
                "start-up probe (installStartupProbe in main.cpp)");
            return result;
        }
        result.shownMs.push_back(double(shown->value(3).toLongLong() - app.startNs()) / 1e6);
        result.shownSelfMs.push_back(shown->value(2).toDouble());
        if (const auto painted = app.waitFor("painted", 30000))
            result.paintedMs.push_back(
                double(painted->value(3).toLongLong() - app.startNs()) / 1e6);
        const bool ready = app.waitFor("ready", 60000).has_value();
        if (run + 1 < runs)
            continue;

        // Memory: once the start page is up and the engine's helper
        // processes have settled, then after the largest product and 50
        // pages.
        if (!ready) {
            result.problem = QStringLiteral("the start page did not load");
            return result;
        }
        QThread::msleep(3000);
        result.afterStartup = processTreeMemory(app.pid());
        if (largest.isEmpty())
            return result;
        progress(QStringLiteral("opening the largest product in the application"));
        app.send("open " + largest.toUtf8());
        if (const auto opened = app.waitFor("opened", 300000))
            result.openMs = opened->value(2).toDouble();
        progress(QStringLiteral("showing 50 pages in the application"));
        app.send("pages 50");
        if (const auto pages = app.waitFor("pages", 300000)) {
            result.pagesShown = pages->value(2).toInt();
            result.pagesMs = pages->value(3).toDouble();
        }
        QThread::msleep(3000);
        result.afterLargest = processTreeMemory(app.pid());
        if (!app.errors().isEmpty())
            result.problem = app.errors();
    }
    return result;
}

// --------------------------------------------------------------- report

QString verdictText(const std::optional<bool> &verdict)
{
    if (!verdict)
        return QString();
    return *verdict ? QStringLiteral("pass") : QStringLiteral("**miss**");
}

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

void printStartup(const StartupResult &startup, int largestSize)
{
    say(QString());
    const auto warm = [](const std::vector<double> &values) {
        // The first run reads everything from disk; the warm runs after it
        // are what a user sees on a second start.
        return values.size() > 1 ? median(std::vector<double>(values.begin() + 1, values.end()))
                                 : median(values);
    };
    say(QStringLiteral("| Start-up and memory | Value | Target | Result |"));
    say(QStringLiteral("|---|---|---|---|"));
    if (!startup.problem.isEmpty() && startup.shownMs.empty()) {
        say(QStringLiteral("| not measured: %1 | – | – | – |").arg(startup.problem));
        return;
    }
    const double shown = warm(startup.shownMs);
    const double painted = warm(startup.paintedMs);
    say(QStringLiteral("| Process start → main window shown (median of %1 warm runs) | %2 ms | "
                       "< 1500 ms | %3 |")
            .arg(std::max<size_t>(1, startup.shownMs.size() - 1))
            .arg(formatMs(shown), verdictText(shown >= 0 && shown < 1500)));
    say(QStringLiteral("| Process start → main window's first frame painted | %1 ms | | |")
            .arg(formatMs(painted)));
    say(QStringLiteral("| Same, as the process counts from its own start (10 ms ticks) | %1 ms "
                       "| | |")
            .arg(formatMs(warm(startup.shownSelfMs))));
    if (!startup.shownMs.empty())
        say(QStringLiteral("| First (cold) run: start → shown | %1 ms | | |")
                .arg(formatMs(startup.shownMs.front())));
    const auto mb = [](const TreeMemory &memory) { return double(memory.pssKiB) / 1024.0; };
    if (startup.afterStartup.processes > 0)
        say(QStringLiteral("| PSS after start-up, %1 processes | %2 MB | ≤ 300 MB | %3 |")
                .arg(startup.afterStartup.processes)
                .arg(mb(startup.afterStartup), 0, 'f', 0)
                .arg(verdictText(mb(startup.afterStartup) <= 300)));
    if (startup.afterLargest.processes > 0) {
        say(QStringLiteral("| PSS after opening %1 questions and showing %2 pages, %3 processes "
                           "| %4 MB | ≤ 450 MB | %5 |")
                .arg(formatSize(largestSize))
                .arg(startup.pagesShown)
                .arg(startup.afterLargest.processes)
                .arg(mb(startup.afterLargest), 0, 'f', 0)
                .arg(verdictText(mb(startup.afterLargest) <= 450)));
        say(QStringLiteral("| Open %1 questions in the application (until its page loaded) | %2 "
                           "ms | | |")
                .arg(formatSize(largestSize), formatMs(startup.openMs)));
        say(QStringLiteral("| %1 pages, each until loaded | %2 ms | | |")
                .arg(startup.pagesShown)
                .arg(formatMs(startup.pagesMs)));
    }
    if (!startup.problem.isEmpty())
        say(QStringLiteral("| problem: %1 | | | |").arg(startup.problem));
}

} // namespace

int main(int argc, char *argv[])
{
    HtmlView::prepareEngine();
    EtikoraApplication app(argc, argv);
    SilentDialogs dialogs;
    app.setErrorDialogs(&dialogs);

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
        } else if (argument == QLatin1String("--no-startup")) {
            startup = false;
        } else if (argument.startsWith(QLatin1String("--app="))) {
            executable = argument.mid(6);
        } else {
            say(QStringLiteral("usage: etikora-bench [--sizes=100,1000,10000,100000] "
                               "[--no-startup] [--app=PATH]"));
            return 2;
        }
    }

    QTemporaryDir folder;
    bench.folder = folder.path();
    bench.appDir = applicationFolder();
    generateProducts(bench);

    say(QStringLiteral("Etikora benchmark, %1 (Release build)")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODate)));
    say(QStringLiteral("Machine: ") + machineDescription());
    say(QString());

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
    mainAction(form, "newAction")->trigger();

    xmlInitParser();
    for (const int size : bench.sizes) {
        progress(QStringLiteral("measuring %1 questions").arg(size));
        measureParse(bench, size);
        measureWindow(bench, form, pages, size);
    }

    progress(QStringLiteral("weighing the largest product in the window"));
    const WindowMemory windowMemory = measureWindowMemory(bench, form, pages);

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
    if (startup)
        printStartup(startupResult, bench.sizes.back());
    printReportTiming(bench.appDir);
    if (!windowDialogs.errors.isEmpty())
        say(QStringLiteral("\nErrors shown by the main window: ")
            + windowDialogs.errors.join(QStringLiteral("; ")));
    return 0;
}
