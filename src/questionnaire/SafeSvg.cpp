#include "SafeSvg.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace etikora {

namespace {

bool isInnerReference(QStringView reference)
{
    const QStringView trimmed = reference.trimmed();
    return trimmed.startsWith(u'#') || trimmed.startsWith(u"data:image/png", Qt::CaseInsensitive)
        || trimmed.startsWith(u"data:image/jpeg", Qt::CaseInsensitive);
}

// The local part of a name as written.
QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

bool isDropped(const QXmlStreamReader &reader)
{
    const QStringView name = localName(reader.qualifiedName());
    if (name.compare(u"script", Qt::CaseInsensitive) == 0
        || name.compare(u"foreignObject", Qt::CaseInsensitive) == 0)
        return true;
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        if (localName(attribute.qualifiedName()) == u"href" && !isInnerReference(attribute.value()))
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> safeSvg(const QByteArray &svg)
{
    QXmlStreamReader reader(svg);
    // The names are copied as written, prefixes and namespace declarations
    // with them, so the SVG renderer reads the elements it knows.
    reader.setNamespaceProcessing(false);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::StartElement:
            if (isDropped(reader))
                reader.skipCurrentElement();
            else
                writer.writeCurrentToken(reader);
            break;
        case QXmlStreamReader::Invalid:
            break;
        default:
            writer.writeCurrentToken(reader);
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return out;
}

} // namespace etikora
