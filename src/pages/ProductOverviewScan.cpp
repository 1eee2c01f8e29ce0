#include "ProductOverviewScan.h"

#include "ProductOverviewModel.h"

#include "questionnaire/ProductOverviewReader.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QThread>

namespace etikora {

ProductOverviewScan::ProductOverviewScan(ProductOverviewModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(500);
    connect(&m_debounce, &QTimer::timeout, this, &ProductOverviewScan::rescan);
    connect(
        &m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_debounce.start(); });
}

ProductOverviewScan::~ProductOverviewScan()
{
    stopWorker();
}

void ProductOverviewScan::setFolder(const QString &folder, bool recursive)
{
    stopWorker();
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    if (absolute != m_folder || recursive != m_recursive)
        m_model->clear();
    m_folder = absolute;
    m_recursive = recursive;
    watch();
    rescan();
}

void ProductOverviewScan::watch()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (m_folder.isEmpty())
        return;
    QStringList folders { m_folder };
    if (m_recursive) {
        QDirIterator it(m_folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders.append(it.next());
    }
    m_watcher.addPaths(folders);
}

void ProductOverviewScan::stopWorker()
{
    if (!m_thread)
        return;
    m_cancel = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // Rows of the stopped reading still queued are dropped by generation.
    ++m_generation;
}

void ProductOverviewScan::cancel()
{
    if (!m_thread)
        return;
    stopWorker();
    Q_EMIT finished(true);
}

void ProductOverviewScan::rescan()
{
    stopWorker();
    if (m_folder.isEmpty())
        return;
    // A folder made or removed below changes what is watched.
    if (m_recursive)
        watch();
    m_cancel = false;
    m_seen.clear();
    const quint64 generation = ++m_generation;
    const QString folder = m_folder;
    const bool recursive = m_recursive;
    Q_EMIT progress(0, -1);
    m_thread = QThread::create([this, generation, folder, recursive] {
        const QStringList files = productFilesIn(folder, recursive);
        const int total = int(files.size());
        for (int i = 0; i < total && !m_cancel; ++i) {
            ProductOverviewRow row = readProductOverviewRow(files.at(i));
            QMetaObject::invokeMethod(
                this,
                [this, generation, row = std::move(row), done = i + 1, total] {
                    if (generation != m_generation)
                        return;
                    m_seen.insert(row.path);
                    m_model->setRow(row);
                    Q_EMIT progress(done, total);
                },
                Qt::QueuedConnection);
        }
        if (m_cancel)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, total] {
                if (generation != m_generation)
                    return;
                if (total == 0)
                    Q_EMIT progress(0, 0);
                m_model->retainOnly(m_seen);
                finishReading(generation);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
}

void ProductOverviewScan::finishReading(quint64 generation)
{
    // The reading is over: the thread has ended or is about to.
    if (generation != m_generation || !m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    Q_EMIT finished(false);
}

} // namespace etikora
