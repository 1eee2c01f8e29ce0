#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>

namespace etikora {

// Every libxml2 object the document layer allocates is owned by a smart
// pointer with one of these deleters, so that a thrown AppError never leaks
// one.
struct XmlDocDeleter
{
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

struct XmlCharDeleter
{
    void operator()(xmlChar *text) const { xmlFree(text); }
};

struct XmlBufferDeleter
{
    void operator()(xmlBuffer *buffer) const { xmlBufferFree(buffer); }
};

struct XmlEncodingHandlerDeleter
{
    void operator()(xmlCharEncodingHandler *handler) const { xmlCharEncCloseFunc(handler); }
};

using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocDeleter>;
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharDeleter>;
using XmlBufferPtr = std::unique_ptr<xmlBuffer, XmlBufferDeleter>;
using XmlEncodingHandlerPtr = std::unique_ptr<xmlCharEncodingHandler, XmlEncodingHandlerDeleter>;

inline const xmlChar *xmlText(const QByteArray &utf8)
{
    return reinterpret_cast<const xmlChar *>(utf8.constData());
}

inline QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// libxml2 reports a few problems, such as a byte sequence the declared
// encoding cannot convert or a failed read, without a parser context,
// through its global handler, which prints them to standard error. The parse
// or write itself then fails and says why, so while this object lives those
// reports are dropped.
class QuietGlobalXmlErrors
{
public:
    QuietGlobalXmlErrors() { xmlSetStructuredErrorFunc(nullptr, ignoreXmlError); }
    ~QuietGlobalXmlErrors() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
    Q_DISABLE_COPY_MOVE(QuietGlobalXmlErrors)

private:
    static void ignoreXmlError(void *, xmlErrorPtr) { }
};

} // namespace etikora
