#include "ProductDocument.h"

#include "DocumentWriter.h"
#include "FileStamp.h"
#include "SourceExcerpt.h"
#include "StartTagScan.h"
#include "XmlParser.h"
#include "XmlSupport.h"

#include "base/AppError.h"
#include "base/Platform.h"
#include "base/TextFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>
#include <optional>
#include <vector>

namespace etikora {

namespace {

// libxml2 parses at most INT_MAX bytes in one piece; a bigger file is
// refused.
constexpr qint64 kMaxDocumentBytes = INT_MAX;

// The source of a parse: hands libxml2 the bytes of a device as it asks for
// them, and scans each piece for a crowded start tag before the parser sees
// it, so that such a tag stops the parse before libxml2 spends minutes on it.
// With a digest, every byte read from the device goes into it as well.
class ScannedSource
{
public:
    enum class Stop { None, CrowdedTag, TooLarge, ReadFailed };

    explicit ScannedSource(QIODevice &device, StreamDigest *digest = nullptr)
        : m_device(device)
        , m_digest(digest)
    { }
    Q_DISABLE_COPY_MOVE(ScannedSource)

    // libxml2's read callback; it must not throw.
    static int read(void *self, char *buffer, int length)
    {
        return static_cast<ScannedSource *>(self)->readPiece(buffer, length);
    }

    Stop stop() const { return m_stop; }
    int crowdedLine() const { return m_crowdedLine; }
    bool insideAttributeValue() const { return m_scanner.insideAttributeValue(); }

    // Reads what the parser left of the device, so that the digest covers
    // the whole file; false when reading fails.
    bool readRest()
    {
        if (!m_digest)
            return true;
        for (;;) {
            const QByteArray piece = readDevice(1024 * 1024);
            if (piece.isEmpty())
                return m_device.atEnd();
        }
    }

private:
    QByteArray readDevice(qint64 length)
    {
        QByteArray piece = m_device.read(length);
        if (m_digest)
            m_digest->add(piece);
        return piece;
    }

    int readPiece(char *buffer, int length)
    {
        if (m_stop != Stop::None)
            return -1;
        if (!m_started && !start())
            return -1;
        qint64 count = 0;
        if (!m_whole.isEmpty() || m_served < m_head.size()) {
            const QByteArray &held = m_whole.isEmpty() ? m_head : m_whole;
            count = qMin<qint64>(length, held.size() - m_served);
            std::memcpy(buffer, held.constData() + m_served, size_t(count));
            m_served += count;
            if (!m_whole.isEmpty())
                return int(count);
        } else {
            count = m_device.read(buffer, length);
            if (count < 0)
                return fail(Stop::ReadFailed);
            if (m_digest)
                m_digest->add(QByteArrayView(buffer, count));
        }
        m_total += count;
        if (m_total > kMaxDocumentBytes)
            return fail(Stop::TooLarge);
        const bool clear = m_decoder
            ? m_scanner.feed(QString(m_decoder->decode(QByteArrayView(buffer, count))))
            : m_scanner.feed(QByteArrayView(buffer, count));
        if (!clear) {
            m_crowdedLine = m_scanner.crowdedLine();
            return fail(Stop::CrowdedTag);
        }
        return int(count);
    }

    // Reads the first bytes, which say how the rest is scanned.
    bool start()
    {
        m_started = true;
        while (m_head.size() < ScanEncoding::kHeadBytes) {
            const QByteArray piece = readDevice(ScanEncoding::kHeadBytes - m_head.size());
            if (piece.isEmpty())
                break;
            m_head += piece;
        }
        const ScanEncoding encoding = scanEncodingOf(m_head);
        if (encoding.wide)
            m_decoder.emplace(*encoding.wide);
        if (encoding.whole.isEmpty())
            return true;
        // Read whole and scanned at once, as no piece of it can be decoded
        // alone.
        m_whole = m_head;
        for (;;) {
            const QByteArray piece = readDevice(1024 * 1024);
            if (piece.isEmpty())
                break;
            m_whole += piece;
            if (m_whole.size() > kMaxDocumentBytes) {
                fail(Stop::TooLarge);
                return false;
            }
        }
        m_crowdedLine = crowdedStartTagLine(m_whole);
        if (m_crowdedLine) {
            fail(Stop::CrowdedTag);
            return false;
        }
        return true;
    }

    int fail(Stop stop)
    {
        m_stop = stop;
        return -1;
    }

    QIODevice &m_device;
    StreamDigest *m_digest = nullptr;
    bool m_started = false;
    QByteArray m_head;
    QByteArray m_whole;
    qint64 m_served = 0;
    qint64 m_total = 0;
    std::optional<QStringDecoder> m_decoder;
    StartTagScanner m_scanner;
    int m_crowdedLine = 0;
    Stop m_stop = Stop::None;
};

// The longest text a product may hold: libxml2's own limit for one text,
// which its parser applies to attribute values but not to every text. A
// longer one is no questionnaire text, and showing it would stall the window.
constexpr size_t MaxTextBytes = XML_MAX_TEXT_LENGTH;

bool isOversized(const xmlChar *content)
{
    return content
        && strnlen(reinterpret_cast<const char *>(content), MaxTextBytes + 1) > MaxTextBytes;
}

// The element of the first text, comment or instruction below the root
// longer than MaxTextBytes, or null when there is none. Entity references
// are not entered: their children belong to the entity declaration.
const xmlNode *findOversizedText(const xmlDoc *document)
{
    std::vector<const xmlNode *> pending;
    for (const xmlNode *node = document->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE)
            pending.push_back(node);
    }
    while (!pending.empty()) {
        const xmlNode *element = pending.back();
        pending.pop_back();
        for (const xmlNode *child = element->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                pending.push_back(child);
            else if (isOversized(child->content))
                return child->parent;
        }
    }
    return nullptr;
}

QString absolutePath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The start of a line of the source for an error message. The source is read
// again from its start, and only when there is an error to report.
QString excerptOf(QIODevice &source, int line)
{
    if (line < 1 || !source.seek(0))
        return QString();
    return sourceLineStart(source, line);
}

AppError oversizedTextError(const QString &element, int line, QIODevice &source)
{
    return AppError(QStringLiteral("Błąd w dokumencie XML: element „%1” zawiera tekst dłuższy "
                                   "niż %2 bajtów\nLine: %3\n%4")
                        .arg(element)
                        .arg(MaxTextBytes)
                        .arg(line)
                        .arg(excerptOf(source, line)));
}

// Parses a whole product from the device under the rules every product file
// is read by (see parseProductStream and StartTagScanner), whitespace-only
// text dropped as it is parsed. Throws AppError with the reason, the line and its start.
// With a digest, every byte of the device goes into it.
XmlDocPtr parseProduct(QIODevice &source, const QString &sourceName, StreamDigest *digest = nullptr)
{
    ScannedSource scanned(source, digest);
    ParseProblem problem;
    XmlDocPtr parsed = parseProductStream(&ScannedSource::read, &scanned,
        QFile::encodeName(sourceName).constData(), problem, BlankText::Drop);

    switch (scanned.stop()) {
    case ScannedSource::Stop::CrowdedTag: {
        const int line = scanned.crowdedLine();
        throw AppError(QStringLiteral("Błąd w dokumencie XML: znacznik ma ponad %1 atrybutów "
                                      "(elementy pliku produktu mają ich najwyżej trzy)\n"
                                      "Line: %2\n%3")
                           .arg(kMaxAttributesPerTag)
                           .arg(line)
                           .arg(excerptOf(source, line)));
    }
    case ScannedSource::Stop::TooLarge:
        throw fileTooLargeError(sourceName, kMaxDocumentBytes);
    case ScannedSource::Stop::ReadFailed:
        throw AppError(QStringLiteral("Nie można odczytać pliku \"%1\": %2")
                           .arg(absolutePath(sourceName), source.errorString()));
    case ScannedSource::Stop::None:
        break;
    }

    if (!problem.oversizedTextElement.isEmpty())
        throw oversizedTextError(problem.oversizedTextElement, problem.oversizedTextLine, source);
    if (!parsed || !xmlDocGetRootElement(parsed.get())) {
        QString reason = problem.found ? problem.message
                                       : QStringLiteral("Dokument nie zawiera elementu głównego");
        // Read in pieces, libxml2 gives up on an attribute value past its
        // limit for one token with an internal error; read whole, it names
        // the value, and so does this message.
        if (scanned.insideAttributeValue() && reason.contains(QLatin1String("Huge input lookup")))
            reason = QStringLiteral("AttValue length too long");
        throw AppError(QStringLiteral("Błąd w dokumencie XML: %1\nLine: %2\n%3")
                           .arg(reason)
                           .arg(problem.line)
                           .arg(excerptOf(source, problem.line)));
    }

    if (const xmlNode *oversized = findOversizedText(parsed.get())) {
        const long line = xmlGetLineNo(oversized);
        throw oversizedTextError(fromXml(oversized->name), int(line), source);
    }
    if (!scanned.readRest()) {
        throw AppError(QStringLiteral("Nie można odczytać pliku \"%1\": %2")
                           .arg(absolutePath(sourceName), source.errorString()));
    }
    return parsed;
}

bool isUtf8Name(const char *encoding)
{
    return qstricmp(encoding, "UTF-8") == 0 || qstricmp(encoding, "UTF8") == 0;
}

// Whether the parser reads the bytes back as a document, under the same
// rules as loading; its complaints are only counted.
bool readsBack(const QByteArray &bytes)
{
    ParseProblem problem;
    const XmlDocPtr parsed = parseProductBytes(bytes, nullptr, problem);
    return parsed && xmlDocGetRootElement(parsed.get());
}

} // namespace

void ProductDocument::load(const QString &path, FileStamp *stamp)
{
    close();
    // The file is opened here, so that a pipe, a device or a file over the
    // limit is refused before anything of it is read, and libxml2 then reads
    // it in pieces as it parses.
    QFile file;
    openRegularFile(file, path, kMaxDocumentBytes);
    if (!stamp) {
        m_document = std::shared_ptr<_xmlDoc>(parseProduct(file, path).release(), XmlDocDeleter());
        return;
    }
    // The stamp is of the very bytes parsed, hashed beside the parse; the
    // time is taken before they are read, so that a write while they are
    // read shows as a later time.
    const qint64 modifiedMs = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    StreamDigest digest;
    XmlDocPtr parsed = parseProduct(file, path, &digest);
    FileStamp read;
    read.sha256 = digest.finish();
    read.exists = !read.sha256.isEmpty();
    read.size = digest.size();
    read.modifiedMs = modifiedMs;
    m_document = std::shared_ptr<_xmlDoc>(parsed.release(), XmlDocDeleter());
    *stamp = read;
}

void ProductDocument::loadFromBytes(const QByteArray &bytes, const QString &sourceName)
{
    close();
    if (bytes.size() > kMaxDocumentBytes) {
        throw AppError(QStringLiteral("Plik \"%1\" jest za duży, by go wczytać")
                           .arg(absolutePath(sourceName)));
    }
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Brak pamięci na wczytanie dokumentu XML"));
    m_document
        = std::shared_ptr<_xmlDoc>(parseProduct(buffer, sourceName).release(), XmlDocDeleter());
}

const char *ProductDocument::outputEncoding() const
{
    if (!m_document)
        throw AppError(QStringLiteral("Żaden dokument nie jest otwarty"));
    // A document read without a declaration gets a UTF-8 one; any other
    // declared encoding is written back as it was named.
    const char *encoding
        = m_document->encoding ? reinterpret_cast<const char *>(m_document->encoding) : "UTF-8";
    if (!XmlEncodingHandlerPtr(xmlFindCharEncodingHandler(encoding))) {
        throw AppError(QStringLiteral("Nieobsługiwane kodowanie dokumentu: %1")
                           .arg(QString::fromLatin1(encoding)));
    }
    return encoding;
}

QByteArray ProductDocument::serializeChecked(const char *encoding) const
{
    // A declared encoding other than UTF-8 is kept as long as the parser can
    // read what comes out. Some encodings it loads through iconv (UTF-7, HZ)
    // escape the markup itself when written, and a name the encoding cannot
    // hold would be written as a character reference; such a document is
    // written in UTF-8 instead, so that the file opens again.
    const QByteArray bytes = dumpDocument(m_document.get(), encoding);
    if (isUtf8Name(encoding) || readsBack(bytes))
        return bytes;
    return dumpDocument(m_document.get(), "UTF-8");
}

QByteArray ProductDocument::serialize() const
{
    return serializeChecked(outputEncoding());
}

bool ProductDocument::write(const std::function<bool(QByteArrayView)> &consume) const
{
    class ForwardingSink final : public ByteSink
    {
    public:
        explicit ForwardingSink(const std::function<bool(QByteArrayView)> &consume)
            : m_consume(consume)
        { }
        bool write(const char *data, qsizetype size) override
        {
            return m_consume(QByteArrayView(data, size));
        }

    private:
        const std::function<bool(QByteArrayView)> &m_consume;
    };

    const char *encoding = outputEncoding();
    ForwardingSink sink(consume);
    if (isUtf8Name(encoding))
        return writeDocument(m_document.get(), encoding, sink);
    const QByteArray bytes = serializeChecked(encoding);
    return sink.write(bytes.constData(), bytes.size());
}

void ProductDocument::save(const QString &path) const
{
    // A UTF-8 document goes from the tree into the file through a buffer of a
    // quarter megabyte, never whole in memory. One in another encoding is
    // made in memory first, where it is checked by reading it back.
    const char *encoding = outputEncoding();
    const bool streamed = isUtf8Name(encoding);
    const QByteArray prepared = streamed ? QByteArray() : serializeChecked(encoding);
    const DocumentProducer produce = [&](ByteSink &sink) {
        return streamed ? writeDocument(m_document.get(), encoding, sink)
                        : sink.write(prepared.constData(), prepared.size());
    };

    saveFile(path, produce);
}

void ProductDocument::close()
{
    m_document.reset();
}

XmlNode ProductDocument::documentElement() const
{
    if (!m_document)
        return XmlNode();
    return XmlNode(m_document, xmlDocGetRootElement(m_document.get()));
}

} // namespace etikora
