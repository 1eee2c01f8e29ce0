#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <atomic>

class QThread;

namespace etikora {

class ProductOverviewModel;

// Fills the overview's model with the products of a folder: the files are
// listed and read one by one in a worker thread, each row reaching the model
// as soon as it is read, so the window stays responsive and shows the first
// rows at once. The folder (and its subfolders, when they are included) is
// watched: a change starts a new reading half a second after the last one.
class ProductOverviewScan : public QObject
{
    Q_OBJECT

public:
    explicit ProductOverviewScan(ProductOverviewModel *model, QObject *parent = nullptr);
    ~ProductOverviewScan() override;
    Q_DISABLE_COPY_MOVE(ProductOverviewScan)

    // Reads the folder anew; the rows of another folder go first.
    void setFolder(const QString &folder, bool recursive);
    void rescan();
    // Stops the reading after the file being read; the rows read stay.
    void cancel();
    bool isRunning() const { return m_thread != nullptr; }

Q_SIGNALS:
    // done of total files are read; total is -1 while they are listed.
    void progress(int done, int total);
    void finished(bool cancelled);

private:
    void stopWorker();
    void watch();
    void finishReading(quint64 generation);

    ProductOverviewModel *m_model = nullptr;
    QString m_folder;
    bool m_recursive = false;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel { false };
    quint64 m_generation = 0;
    QSet<QString> m_seen;
    QFileSystemWatcher m_watcher;
    QTimer m_debounce;
};

} // namespace etikora
