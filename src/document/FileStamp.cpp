#include "FileStamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <openssl/evp.h>

namespace etikora {

namespace {

// SHA-256 through libcrypto, which uses the processor's SHA instructions
// where it has them: several times faster than QCryptographicHash, which
// counts for a product of a hundred megabytes.
class Sha256
{
public:
    Sha256()
        : m_context(EVP_MD_CTX_new())
    {
        m_failed = !m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1;
    }
    ~Sha256() { EVP_MD_CTX_free(m_context); }
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(QByteArrayView bytes)
    {
        if (!m_failed && !bytes.isEmpty())
            m_failed = EVP_DigestUpdate(m_context, bytes.data(), size_t(bytes.size())) != 1;
    }

    // Lower-case hex; empty when libcrypto failed.
    QByteArray hexResult()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (m_failed || EVP_DigestFinal_ex(m_context, digest, &length) != 1)
            return QByteArray();
        m_failed = true;
        return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
    }

private:
    EVP_MD_CTX *m_context = nullptr;
    bool m_failed = false;
};

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    Sha256 hash;
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(piece.data(), piece.size());
        if (count < 0)
            return QByteArray();
        if (count == 0)
            return hash.hexResult();
        hash.add(QByteArrayView(piece.constData(), count));
    }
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
    Sha256 hash;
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
            hash.add(piece);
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
    // A parser reads a few kilobytes at a time; handed over one by one, every
    // piece would wake the thread.
    if (m_gathered.isEmpty())
        m_gathered.reserve(kHandOverBytes);
    m_gathered.append(bytes);
    if (m_gathered.size() >= kHandOverBytes)
        handOver();
}

void StreamDigest::handOver()
{
    if (m_gathered.isEmpty())
        return;
    QByteArray piece = std::exchange(m_gathered, QByteArray());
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
    handOver();
    Worker &worker = *m_worker;
    {
        const std::lock_guard lock(worker.mutex);
        worker.finishing = true;
    }
    worker.changed.notify_all();
    worker.thread.join();
    return worker.hash.hexResult();
}

} // namespace etikora
