#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace etikora {

// The encoding named by the XML declaration at the start of an 8-bit or
// UTF-8 document, empty when there is none. Only the first 256 bytes count.
QByteArray declaredEncoding(const QByteArray &bytes);

// Decodes bytes with libxml2's converter for the encoding, the same one that
// parses them; Latin-1 when the encoding is unknown or the bytes do not fit.
QString decodeWithXmlEncoding(const QByteArray &bytes, const QByteArray &encoding);

// At most the first 40 characters of a 1-based line of a source, decoded the
// way the parser read it, with control characters shown as replacement
// characters. Lines end at LF, as the parser counts them. The device is read
// from where it stands (its start) up to that line only; the text of the
// line past what is shown is not kept.
QString sourceLineStart(QIODevice &source, int line);
QString sourceLineStart(const QByteArray &bytes, int line);

} // namespace etikora
