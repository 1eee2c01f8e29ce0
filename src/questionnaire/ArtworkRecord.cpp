#include "ArtworkRecord.h"

#include "Schema.h"

#include <QCryptographicHash>
#include <QFileInfo>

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

    // The text is gathered from the Parts (or the element's own text) up to
    // what the stated size can take, so a record cannot make us hold more.
    const qsizetype maxChars = (info->size + 2) / 3 * 4 + 4096;
    const XmlNode element = rootElement.firstChildElement(Schema::kArtwork);
    QByteArray text;
    bool tooLong = false;
    auto append = [&](QByteArrayView piece) {
        if (text.size() + piece.size() > maxChars)
            tooLong = true;
        else
            text.append(piece);
    };
    try {
        bool hasParts = false;
        for (XmlNode child = element.firstChild(); child && !tooLong; child = child.nextSibling()) {
            if (child.isElement() && child.nodeName() == Schema::kArtworkPart) {
                hasParts = true;
                append(child.utf8Text());
            }
        }
        if (!hasParts)
            append(element.utf8Text());
    } catch (const std::exception &) {
        return { {}, damaged(QStringLiteral("jego zapis ma niewłaściwą budowę")) };
    }
    if (tooLong)
        return { {}, damaged(QStringLiteral("zapisanych danych jest więcej, niż podaje rozmiar")) };

    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        std::move(text), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return { {}, damaged(QStringLiteral("dane base64 są nieczytelne")) };
    if (decoded.decoded.size() != info->size)
        return { {},
            damaged(QStringLiteral("ma %1 B zamiast podanych %2 B")
                        .arg(decoded.decoded.size())
                        .arg(info->size)) };
    if (sha256Hex(decoded.decoded) != info->sha256)
        return { {}, damaged(QStringLiteral("suma SHA-256 nie zgadza się z zapisaną")) };
    return { std::move(decoded.decoded), {} };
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
