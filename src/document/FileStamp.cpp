#include "FileStamp.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace etikora {

namespace {

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    FileStamp stamp;
    stamp.sha256 = digestOf(path);
    stamp.exists = !stamp.sha256.isEmpty();
    stamp.size = info.size();
    stamp.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    return stamp.exists ? stamp : FileStamp();
}

bool FileStamp::changedOnDisk(const QString &path) const
{
    if (isNull())
        return false;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != size)
        return true;
    if (info.lastModified().toMSecsSinceEpoch() == modifiedMs)
        return false;
    return digestOf(path) != sha256;
}

struct StreamDigest::Worker
{
    // Bytes waiting beyond this make add() wait.
    static constexpr qsizetype kMaxPendingBytes = 8 * 1024 * 1024;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> pending;
    qsizetype pendingBytes = 0;
    bool finishing = false;
    QCryptographicHash hash { QCryptographicHash::Sha256 };
    std::thread thread;

    void run()
    {
        for (;;) {
            QByteArray piece;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return finishing || !pending.empty(); });
                if (pending.empty())
                    return;
                piece = std::move(pending.front());
                pending.pop_front();
            }
            hash.addData(piece);
            {
                const std::lock_guard lock(mutex);
                pendingBytes -= piece.size();
            }
            changed.notify_all();
        }
    }
};

StreamDigest::StreamDigest()
    : m_worker(std::make_unique<Worker>())
{
    m_worker->thread = std::thread([worker = m_worker.get()] { worker->run(); });
}

StreamDigest::~StreamDigest()
{
    if (m_worker->thread.joinable())
        finish();
}

void StreamDigest::add(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_size += bytes.size();
    QByteArray piece = bytes.toByteArray();
    Worker &worker = *m_worker;
    {
        std::unique_lock lock(worker.mutex);
        worker.changed.wait(
            lock, [&worker] { return worker.pendingBytes < Worker::kMaxPendingBytes; });
        worker.pendingBytes += piece.size();
        worker.pending.push_back(std::move(piece));
    }
    worker.changed.notify_all();
}

QByteArray StreamDigest::finish()
{
    Worker &worker = *m_worker;
    {
        const std::lock_guard lock(worker.mutex);
        worker.finishing = true;
    }
    worker.changed.notify_all();
    worker.thread.join();
    return worker.hash.result().toHex();
}

} // namespace etikora
