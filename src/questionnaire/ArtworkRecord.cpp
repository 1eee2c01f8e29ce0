#include "ArtworkRecord.h"

#include "Schema.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <array>

namespace etikora {

namespace {

// The base64 text of one Part: far below the longest text libxml2 reads
// into one node without its "huge" option.
constexpr qsizetype kPartChars = 4 * 1024 * 1024;

QString sha256Hex(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool looksLikeSvg(QByteArrayView bytes)
{
    // The head of an SVG file: an optional byte order mark, XML declaration,
    // comments and a doctype, then the svg element.
    QByteArrayView head = bytes.first(qMin<qsizetype>(bytes.size(), 4096));
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    head = head.trimmed();
    if (!head.startsWith("<"))
        return false;
    return head.indexOf("<svg") >= 0;
}

// Decodes base64 without line breaks or blanks, as the Parts hold it, into
// out from index at; false at the first character that is no base64 or at
// padding before the end. About ten times faster than QByteArray's decoder,
// which matters for an artwork of tens of megabytes shown at once.
bool decodeBase64Into(QByteArrayView text, QByteArray &out, qsizetype &at)
{
    static const auto table = [] {
        std::array<qint8, 256> values {};
        values.fill(-1);
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            values[quint8(alphabet[i])] = qint8(i);
        return values;
    }();
    if (text.size() % 4 != 0)
        return false;
    const auto *in = reinterpret_cast<const quint8 *>(text.data());
    char *target = out.data();
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int a = table[in[i]];
        const int b = table[in[i + 1]];
        int c = table[in[i + 2]];
        int d = table[in[i + 3]];
        int bytes = 3;
        if (last && in[i + 3] == '=') {
            bytes = in[i + 2] == '=' ? 1 : 2;
            d = 0;
            if (bytes == 1)
                c = 0;
        }
        if ((a | b | c | d) < 0)
            return false;
        const quint32 value = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        if (at + bytes > out.size())
            return false;
        target[at++] = char(value >> 16);
        if (bytes > 1)
            target[at++] = char(value >> 8 & 0xFF);
        if (bytes > 2)
            target[at++] = char(value & 0xFF);
    }
    return true;
}

QString damaged(const QString &reason)
{
    return QStringLiteral("Projekt etykiety zapisany w produkcie jest uszkodzony: %1.").arg(reason);
}

} // namespace

QString sniffArtworkMediaType(QByteArrayView bytes)
{
    if (bytes.startsWith("%PDF-"))
        return kPdfMediaType;
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return kPngMediaType;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return kJpegMediaType;
    if (looksLikeSvg(bytes))
        return kSvgMediaType;
    return {};
}

QString artworkRefusal(const QString &fileName, QByteArrayView bytes)
{
    const QString name = QFileInfo(fileName).fileName();
    if (bytes.size() > kMaxArtworkBytes)
        return QStringLiteral("Plik „%1” jest za duży na projekt etykiety: ma %2 MB, "
                              "a produkt może przechować najwyżej %3 MB.")
            .arg(name)
            .arg((bytes.size() + 1024 * 1024 - 1) / (1024 * 1024))
            .arg(kMaxArtworkBytes / (1024 * 1024));
    if (bytes.isEmpty())
        return QStringLiteral("Plik „%1” jest pusty.").arg(name);
    if (sniffArtworkMediaType(bytes).isEmpty())
        return QStringLiteral("Plik „%1” nie jest plikiem PDF ani obrazem PNG, JPEG lub SVG, "
                              "który Etikora umie pokazać.")
            .arg(name);
    return {};
}

std::optional<ArtworkInfo> readArtworkInfo(const XmlNode &rootElement)
{
    const XmlNode element = rootElement.firstChildElement(Schema::kArtwork);
    if (!element)
        return std::nullopt;
    ArtworkInfo info;
    info.name = element.attributeText(Schema::kArtworkName);
    info.mediaType = element.attributeText(Schema::kArtworkMediaType);
    info.size = element.attributeText(Schema::kArtworkSize).toLongLong();
    info.sha256 = element.attributeText(Schema::kArtworkSha256).toLower();
    return info;
}

ArtworkBytes decodeArtwork(const XmlNode &rootElement)
{
    const std::optional<ArtworkInfo> info = readArtworkInfo(rootElement);
    if (!info)
        return { {}, QStringLiteral("Produkt nie ma projektu etykiety.") };
    if (info->size <= 0 || info->size > kMaxArtworkBytes)
        return { {}, damaged(QStringLiteral("podany rozmiar jest niemożliwy")) };

    // The Parts (or the element's own text) are decoded one after the other
    // into room for the stated size: a record cannot make us hold more.
    const XmlNode element = rootElement.firstChildElement(Schema::kArtwork);
    QByteArray bytes(info->size, Qt::Uninitialized);
    qsizetype written = 0;
    bool readable = true;
    try {
        bool hasParts = false;
        for (XmlNode child = element.firstChild(); child && readable; child = child.nextSibling()) {
            if (child.isElement() && child.nodeName() == Schema::kArtworkPart) {
                hasParts = true;
                // Padding may end only the last Part.
                if (written % 3 != 0)
                    readable = false;
                else
                    readable = decodeBase64Into(child.utf8Text().trimmed(), bytes, written);
            }
        }
        if (!hasParts)
            readable = decodeBase64Into(element.utf8Text().trimmed(), bytes, written);
    } catch (const std::exception &) {
        return { {}, damaged(QStringLiteral("jego zapis ma niewłaściwą budowę")) };
    }
    if (!readable && written >= info->size)
        return { {}, damaged(QStringLiteral("zapisanych danych jest więcej, niż podaje rozmiar")) };
    if (!readable)
        return { {}, damaged(QStringLiteral("dane base64 są nieczytelne")) };
    if (written != info->size)
        return { {},
            damaged(QStringLiteral("ma %1 B zamiast podanych %2 B").arg(written).arg(info->size)) };
    if (sha256Hex(bytes) != info->sha256)
        return { {}, damaged(QStringLiteral("suma SHA-256 nie zgadza się z zapisaną")) };
    return { std::move(bytes), {} };
}

void writeArtwork(XmlNode rootElement, const QString &fileName, const QByteArray &bytes)
{
    removeArtwork(rootElement);
    XmlNode element = rootElement.appendChildElement(Schema::kArtwork);
    element.setAttribute(Schema::kArtworkName, QFileInfo(fileName).fileName());
    element.setAttribute(Schema::kArtworkMediaType, sniffArtworkMediaType(bytes));
    element.setAttribute(Schema::kArtworkSize, QString::number(bytes.size()));
    element.setAttribute(Schema::kArtworkSha256, sha256Hex(bytes));
    const QByteArray text = bytes.toBase64();
    for (qsizetype at = 0; at < text.size(); at += kPartChars)
        element.appendChildElement(Schema::kArtworkPart)
            .setText(QString::fromLatin1(text.mid(at, kPartChars)));
}

void removeArtwork(XmlNode rootElement)
{
    XmlNode element = rootElement.firstChildElement(Schema::kArtwork);
    if (element)
        element.removeFromDocument();
}

} // namespace etikora
