#pragma once

#include "document/XmlNode.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace etikora {

// The largest artwork a product keeps.
inline constexpr qint64 kMaxArtworkBytes = qint64(50) * 1024 * 1024;

// The media types of the artwork a product can keep.
inline constexpr QLatin1StringView kPdfMediaType("application/pdf");
inline constexpr QLatin1StringView kPngMediaType("image/png");
inline constexpr QLatin1StringView kJpegMediaType("image/jpeg");
inline constexpr QLatin1StringView kSvgMediaType("image/svg+xml");

// What the product says of its artwork, read without decoding its bytes.
struct ArtworkInfo
{
    QString name;
    QString mediaType;
    qint64 size = 0;
    QString sha256; // lower-case hex
};

// The artwork's bytes, or the message saying why they cannot be had.
struct ArtworkBytes
{
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The media type the bytes show themselves to be (PDF, PNG, JPEG or SVG),
// whatever the file's name says; empty for anything else.
QString sniffArtworkMediaType(QByteArrayView bytes);

// Why a file of that name and content cannot be kept as the artwork (too
// large, not a PDF or an image), for the user; empty when it can.
QString artworkRefusal(const QString &fileName, QByteArrayView bytes);

// The artwork's record when the product keeps one; adds nothing and decodes
// nothing.
std::optional<ArtworkInfo> readArtworkInfo(const XmlNode &rootElement);

// The artwork's bytes, decoded and checked against the size and SHA-256 the
// product states. A damaged record gives its message, never a throw.
ArtworkBytes decodeArtwork(const XmlNode &rootElement);

// Keeps bytes, which artworkRefusal accepted, as the product's artwork named
// fileName (its name without the folder), replacing any artwork it held.
void writeArtwork(XmlNode rootElement, const QString &fileName, const QByteArray &bytes);

// Takes the artwork out of the product; pins stay as they are.
void removeArtwork(XmlNode rootElement);

} // namespace etikora
