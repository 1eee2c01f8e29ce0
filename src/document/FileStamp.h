#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace etikora {

// What a file was when it was read or written: its size, its modification
// time and a digest of its content. A later stamp tells whether another
// program has written the file since.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedMs = 0; // milliseconds since the epoch
    QByteArray sha256; // hex; empty when the file could not be read

    // The stamp of the file at path now; one that does not exist (or cannot
    // be read) has exists false.
    static FileStamp of(const QString &path);

    bool isNull() const { return !exists; }
    // Whether the file at path holds other content than this stamp saw. A
    // new modification time alone is not a change: the digest decides then.
    // A null stamp knows no file, so nothing counts as changed against it.
    bool changedOnDisk(const QString &path) const;

    bool operator==(const FileStamp &) const = default;
};

// The SHA-256 of bytes handed over piece by piece, as FileStamp writes it,
// computed on a thread of its own: whoever reads or writes the bytes goes on
// while they are hashed. It holds at most a few megabytes not yet hashed;
// add() waits when the thread falls that far behind.
class StreamDigest
{
public:
    StreamDigest();
    ~StreamDigest();
    StreamDigest(const StreamDigest &) = delete;
    StreamDigest &operator=(const StreamDigest &) = delete;

    void add(QByteArrayView bytes);
    qint64 size() const { return m_size; }
    // The hex digest of everything added; waits for the thread. Nothing may
    // be added afterwards.
    QByteArray finish();

private:
    // Bytes are handed to the thread in blocks of this size.
    static constexpr qsizetype kHandOverBytes = 1024 * 1024;

    void handOver();

    struct Worker;
    std::unique_ptr<Worker> m_worker;
    QByteArray m_gathered;
    qint64 m_size = 0;
};

} // namespace etikora
