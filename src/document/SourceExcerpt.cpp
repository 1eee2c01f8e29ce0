#include "SourceExcerpt.h"

#include "XmlSupport.h"

#include <QBuffer>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace etikora {

namespace {

// At most the first 40 characters of a source line, with control characters
// shown as replacement characters: a binary file's NUL would otherwise cut
// the error text short.
QString readableExcerpt(QString text)
{
    constexpr int ExcerptLength = 40;
    text.truncate(ExcerptLength);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    for (QChar &c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// Bytes from the device until it has `size` or ends.
QByteArray readUpTo(QIODevice &source, qint64 size)
{
    QByteArray bytes;
    while (bytes.size() < size) {
        const QByteArray piece = source.read(size - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

// The line break characters as units of each kind of text.
template <typename Text> struct LineBreaks;
template <> struct LineBreaks<QByteArray>
{
    static constexpr char kLf = '\n';
    static constexpr char kCr = '\r';
};
template <> struct LineBreaks<QString>
{
    static constexpr char16_t kLf = u'\n';
    static constexpr char16_t kCr = u'\r';
};

// Picks one line out of text that arrives in pieces: lines before it are
// skipped without being kept, and of the line itself only its first `keep`
// units are. Text is QString or QByteArray.
template <typename Text> class LineCollector
{
public:
    LineCollector(int line, qsizetype keep)
        : m_wanted(line)
        , m_keep(keep)
    { }

    bool done() const { return m_done; }

    void feed(const Text &piece)
    {
        qsizetype i = 0;
        const qsizetype size = piece.size();
        while (i < size && !m_done) {
            if (m_current < m_wanted) {
                const qsizetype end = piece.indexOf(LineBreaks<Text>::kLf, i);
                if (end < 0)
                    return;
                ++m_current;
                i = end + 1;
                continue;
            }
            const qsizetype end = piece.indexOf(LineBreaks<Text>::kLf, i);
            const qsizetype stop = end < 0 ? size : end;
            const qsizetype room = qMax<qsizetype>(0, m_keep - m_kept.size());
            m_kept += piece.sliced(i, qMin(room, stop - i));
            m_length += stop - i;
            m_done = end >= 0;
            i = stop;
        }
    }

    // The start of the line once the text has ended or the line is complete;
    // empty when the text has fewer lines. A CR ending the line is dropped.
    Text line() const
    {
        if (m_current < m_wanted)
            return Text();
        Text kept = m_kept;
        if (m_length == kept.size() && kept.endsWith(LineBreaks<Text>::kCr))
            kept.chop(1);
        return kept;
    }

private:
    int m_wanted;
    qsizetype m_keep;
    int m_current = 1;
    Text m_kept;
    qsizetype m_length = 0;
    bool m_done = false;
};

} // namespace

QByteArray declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml\s[^>]*?encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    const QString head = QString::fromLatin1(bytes.left(256));
    const QRegularExpressionMatch match = declaration.match(head);
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QString decodeWithXmlEncoding(const QByteArray &bytes, const QByteArray &encoding)
{
    XmlEncodingHandlerPtr handler(xmlFindCharEncodingHandler(encoding.constData()));
    if (!handler)
        return QString::fromLatin1(bytes);
    XmlBufferPtr in(xmlBufferCreate());
    XmlBufferPtr out(xmlBufferCreate());
    if (!in || !out)
        return QString::fromLatin1(bytes);
    xmlBufferAdd(in.get(), xmlText(bytes), int(bytes.size()));
    if (xmlCharEncInFunc(handler.get(), out.get(), in.get()) < 0 && xmlBufferLength(out.get()) == 0)
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(
        reinterpret_cast<const char *>(xmlBufferContent(out.get())), xmlBufferLength(out.get()));
}

QString sourceLineStart(QIODevice &source, int line)
{
    if (line < 1)
        return QString();
    constexpr qint64 Piece = 64 * 1024;
    // The byte-order mark and up to 256 bytes after it, where the declaration
    // names the encoding.
    const QByteArray head = readUpTo(source, 3 + 256);

    const bool utf16LE
        = head.startsWith("\xFF\xFE") || head.startsWith(QByteArrayView("<\0?\0", 4));
    const bool utf16BE
        = head.startsWith("\xFE\xFF") || head.startsWith(QByteArrayView("\0<\0?", 4));
    if (utf16LE || utf16BE) {
        QStringDecoder decoder(utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // One unit past the excerpt tells whether a CR ends the line.
        LineCollector<QString> collector(line, 41);
        QString text = decoder.decode(head);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        collector.feed(text);
        while (!collector.done()) {
            const QByteArray piece = source.read(Piece);
            if (piece.isEmpty())
                break;
            collector.feed(decoder.decode(piece));
        }
        return readableExcerpt(collector.line());
    }

    // No encoding needs more than four bytes a character, so the rest of a
    // long line can be left undecoded; the first line may start with a
    // three-byte mark, and one byte more tells whether a CR ends the line.
    constexpr int ExcerptBytes = 40 * 4;
    LineCollector<QByteArray> collector(line, ExcerptBytes + 3 + 1);
    collector.feed(head);
    while (!collector.done()) {
        const QByteArray piece = source.read(Piece);
        if (piece.isEmpty())
            break;
        collector.feed(piece);
    }
    QByteArray bytes = collector.line();
    if (line == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    bytes.truncate(ExcerptBytes);

    const QByteArray encoding
        = declaredEncoding(head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head);
    QString text;
    if (encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0)
        text = QString::fromUtf8(bytes);
    else
        text = decodeWithXmlEncoding(bytes, encoding);
    return readableExcerpt(text);
}

QString sourceLineStart(const QByteArray &bytes, int line)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QString();
    return sourceLineStart(buffer, line);
}

} // namespace etikora
