#pragma once

#include "XmlNode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

namespace etikora {

struct FileStamp;

// The product document: at most one parsed XML document, read and written
// whole. Parsing never touches the network, loads no DTD or external entity
// and substitutes no entities; whitespace-only text is dropped.
class ProductDocument
{
public:
    ProductDocument() = default;

    // Releases the open document, then parses the file as libxml2 reads it,
    // in pieces, never holding the whole file in memory. On failure no
    // document is open and AppError is thrown with the parser's reason, a
    // line break, "Line: " and the line number, a line break, and at most the
    // first 40 characters of that source line, which is read again only then.
    // With stamp, the file's stamp as read is put there: the digest of the
    // bytes parsed, computed beside the parse instead of reading it again.
    void load(const QString &path, FileStamp *stamp = nullptr);
    // Parses bytes instead of a file (same rules and errors).
    void loadFromBytes(const QByteArray &bytes, const QString &sourceName);

    // Writes the whole document in the encoding its XML declaration names
    // (UTF-8 without one). The file is replaced only once the whole document
    // has been written; on failure the old file stays and AppError says why.
    // Where a replacement would change more than the content (a folder the
    // user cannot write to, a file with other hard links or of another owner
    // or group) the document is written into the existing file instead, which
    // keeps its owner, permissions and links but is not replaced atomically;
    // a complete copy of the new content waits in the recovery folder until
    // the file is written (saveFile).
    // A folder, a device or pipe, or a file without write permission in the
    // target's place is refused before anything is written. A UTF-8 document
    // goes from the tree into the file in pieces; one in another encoding is
    // made in memory first (see serialize()).
    void save(const QString &path) const;
    // Hands the bytes save() would write to `consume` piece by piece (a few
    // kilobytes each) as the writer makes them; false from consume stops
    // the writing, and then write() returns false.
    bool write(const std::function<bool(QByteArrayView)> &consume) const;
    // The bytes save() would write. A declared encoding other than UTF-8 is
    // kept as long as the parser reads the result back; else it is UTF-8.
    QByteArray serialize() const;

    bool isOpen() const { return m_document != nullptr; }
    void close();
    XmlNode documentElement() const;

private:
    // The encoding the document is written in; throws when none is open or
    // libxml2 cannot write that encoding.
    const char *outputEncoding() const;
    QByteArray serializeChecked(const char *encoding) const;

    std::shared_ptr<_xmlDoc> m_document;
};

} // namespace etikora
