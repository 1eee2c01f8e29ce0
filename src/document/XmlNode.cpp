/*
 * Wraps libxml2 nodes in handles that share ownership of the document, and offers reading and
 * editing in Qt types. The tree owns the nodes; a handle holds a plain pointer, so operations that
 * free nodes, removeFromDocument and setText, require that no other handle to those nodes is used
 * afterwards. Lookups by name go through file-local helpers that compare the written name, prefix
 * included, as UTF-8. Reads on a none handle give empty results, while content without one single
 * text and failed creation, copying or attribute setting throw AppError.
 */
#include "XmlNode.h"

#include "XmlSupport.h"

#include "base/AppError.h"

#include <climits>

namespace etikora {

namespace {

// Whether a name as written in the file (prefix included) equals the given
// UTF-8 name, without building the written name.
bool hasWrittenName(const xmlChar *localName, const xmlNs *ns, QByteArrayView wanted)
{
    const char *local = reinterpret_cast<const char *>(localName);
    if (!local)
        return false;
    // A default namespace has no prefix, so its elements are compared by local name alone.
    if (ns && ns->prefix) {
        const QByteArrayView prefix(reinterpret_cast<const char *>(ns->prefix));
        // The size test comes first because at() needs a valid index. For "x:item" and prefix "x",
        // position 1 must hold the colon and the rest from position 2 must equal "item".
        return wanted.size() > prefix.size() && wanted.startsWith(prefix)
            && wanted.at(prefix.size()) == ':'
            && wanted.sliced(prefix.size() + 1) == QByteArrayView(local);
    }
    return wanted == QByteArrayView(local);
}

// The attribute's value; nullopt for none.
std::optional<QString> valueOf(const xmlNode *element, const xmlAttr *attribute)
{
    if (!attribute)
        return std::nullopt;
    // A value of one text node, as the parser makes any value without an
    // entity reference, is that node's content.
    const xmlNode *only = attribute->children;
    // A present attribute without a value yields empty text rather than nullopt, which is kept for
    // an absent attribute.
    if (only && only->type == XML_TEXT_NODE && !only->next)
        return only->content ? fromXml(only->content) : QString(QLatin1String(""));
    // The final 1 asks libxml2 to replace entity references by their text. The string it returns
    // is newly allocated, and XmlCharPtr releases it.
    const XmlCharPtr value(xmlNodeListGetString(element->doc, attribute->children, 1));
    return value ? fromXml(value.get()) : QString(QLatin1String(""));
}

// An ASCII name is its own UTF-8.
QByteArrayView asciiBytes(QLatin1StringView name)
{
    return QByteArrayView(name.data(), name.size());
}

QString writtenName(const xmlNode *node, const xmlNs *ns)
{
    const QString local = fromXml(node->name);
    if (ns && ns->prefix)
        return fromXml(ns->prefix) + QLatin1Char(':') + local;
    return local;
}

// Reads parent without a check, so callers test isElement first.
xmlNode *firstChildElementNamed(const xmlNode *parent, QByteArrayView name)
{
    for (xmlNode *child = parent->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && hasWrittenName(child->name, child->ns, name))
            return child;
    }
    return nullptr;
}

// Only element nodes have a meaningful properties list, so callers must have tested isElement.
xmlAttr *attributeNamed(const xmlNode *element, QByteArrayView name)
{
    for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
        if (hasWrittenName(attribute->name, attribute->ns, name))
            return attribute;
    }
    return nullptr;
}

// Restricting the walk to elements keeps it inside the tree: in libxml2 the children of an entity
// reference node lead to the entity's declaration.
bool hasChildList(const xmlNode *node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

// Characters that XML 1.0 cannot carry, not even as a character reference.
// Text typed by the user could hold them, and writing them would make a file
// that no longer loads, so they are left out of attribute values.
QString withoutIllegalXmlCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // The test is made per UTF-16 unit. Both halves of a surrogate pair lie in the allowed
        // range, so characters above U+FFFF survive, while "a", U+0001, "b" becomes "ab".
        const bool allowed = code == 0x09 || code == 0x0A || code == 0x0D
            || (code >= 0x20 && code != 0xFFFE && code != 0xFFFF);
        if (allowed)
            result.append(c);
    }
    return result;
}

// The character data of a text or CDATA node, or of an element's single text
// or CDATA child; null for none and for an element without children. Any
// other content has no one text.
const xmlChar *textContent(const xmlNode *node)
{
    if (!node)
        return nullptr;
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        return node->content;
    const xmlNode *only = node->children;
    if (!only)
        return nullptr;
    // Text followed by CDATA is two nodes with separate buffers, so no single pointer could stand
    // for both.
    if (only->next == nullptr
        && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) {
        return only->content;
    }
    // The temporary handle only reads the name for the message. With a null document it takes no
    // ownership, and the const_cast leads to no change of the node.
    throw AppError(QStringLiteral("Element „%1” nie zawiera pojedynczego węzła tekstowego")
                       .arg(XmlNode(nullptr, const_cast<xmlNode *>(node)).nodeName()));
}

} // namespace

// A null node drops the document too, so a none handle never keeps a document alive. The lookups
// and sibling steps rely on this when they pass on a null pointer.
XmlNode::XmlNode(std::shared_ptr<_xmlDoc> document, _xmlNode *node)
    : m_document(node ? std::move(document) : nullptr)
    , m_node(node)
{ }

QString XmlNode::nodeName() const
{
    if (!m_node)
        return QString();
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
        return writtenName(m_node, m_node->ns);
    case XML_TEXT_NODE:
        return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
        return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    default:
        return fromXml(m_node->name);
    }
}

bool XmlNode::isElementNamed(QLatin1StringView name) const
{
    return isElement() && hasWrittenName(m_node->name, m_node->ns, asciiBytes(name));
}

XmlNode XmlNode::parent() const
{
    // The document element's parent is the document node, not an element, so climbing by parent()
    // ends with none there.
    if (!m_node || !m_node->parent || m_node->parent->type != XML_ELEMENT_NODE)
        return XmlNode();
    return XmlNode(m_document, m_node->parent);
}

bool XmlNode::isElement() const
{
    return m_node && m_node->type == XML_ELEMENT_NODE;
}

int XmlNode::childCount() const
{
    if (!hasChildList(m_node))
        return 0;
    int count = 0;
    for (const xmlNode *child = m_node->children; child; child = child->next)
        ++count;
    return count;
}

// Each call walks from the first child, so a loop over all indexes takes quadratic time;
// firstChild with nextSibling visits the same nodes in one pass. An index past the end runs into
// null and gives none.
XmlNode XmlNode::child(int index) const
{
    if (!hasChildList(m_node) || index < 0)
        return XmlNode();
    xmlNode *child = m_node->children;
    for (int i = 0; child && i < index; ++i)
        child = child->next;
    return XmlNode(m_document, child);
}

XmlNode XmlNode::firstChild() const
{
    if (!hasChildList(m_node))
        return XmlNode();
    return XmlNode(m_document, m_node->children);
}

XmlNode XmlNode::nextSibling() const
{
    if (!m_node)
        return XmlNode();
    return XmlNode(m_document, m_node->next);
}

XmlNode XmlNode::ensureChildElement(const QString &name)
{
    if (!isElement())
        return XmlNode();
    if (xmlNode *found = firstChildElementNamed(m_node, name.toUtf8()))
        return XmlNode(m_document, found);
    return appendChildElement(name);
}

XmlNode XmlNode::appendChildElement(const QString &name)
{
    if (!isElement())
        return XmlNode();
    const QByteArray utf8 = name.toUtf8();

    // The name is resolved as it would be if it were written in the file at
    // this place, so comparing names as written finds the element next time.
    const qsizetype colon = utf8.indexOf(':');
    // With "x:item" and x declared in scope, the element gets that namespace and the local name
    // "item". If x is not declared, ns is null and the whole "x:item" becomes the local name;
    // either way the written name is the same. A leading colon counts as no prefix.
    const QByteArray prefix = colon > 0 ? utf8.left(colon) : QByteArray();
    xmlNs *ns = xmlSearchNs(m_node->doc, m_node, prefix.isEmpty() ? nullptr : xmlText(prefix));
    const QByteArray local = ns && colon > 0 ? utf8.mid(colon + 1) : utf8;
    xmlNode *created = xmlNewDocNode(m_node->doc, ns, xmlText(local), nullptr);
    // Until xmlAddChild succeeds the new node belongs to nobody, so it is freed here on failure;
    // xmlFreeNode accepts null if creation itself failed.
    if (!created || !xmlAddChild(m_node, created)) {
        xmlFreeNode(created);
        throw AppError(QStringLiteral("Nie można utworzyć elementu „%1”").arg(name));
    }
    return XmlNode(m_document, created);
}

void XmlNode::removeFromDocument()
{
    // The document node is left alone because the shared pointer owns the document as a whole.
    if (!m_node || m_node->type == XML_DOCUMENT_NODE)
        return;
    // xmlFreeNode does not detach the node, so without unlinking first its parent and siblings
    // would still point at freed memory.
    xmlUnlinkNode(m_node);
    xmlFreeNode(m_node);
    m_node = nullptr;
    // The document is released last: freeing a node consults its document, for instance for names
    // kept in the shared dictionary, and this handle may be the last one holding it.
    m_document.reset();
}

XmlNode XmlNode::appendCopyOf(const XmlNode &element)
{
    if (!isElement() || !element.isElement())
        return XmlNode();
    // The 1 requests a recursive copy with attributes and namespaces, tied to the target document.
    // It is complete before it is attached, so an element can even be appended to itself or to its
    // own descendant.
    xmlNode *copy = xmlDocCopyNode(element.raw(), m_node->doc, 1);
    if (!copy || !xmlAddChild(m_node, copy)) {
        xmlFreeNode(copy);
        throw AppError(QStringLiteral("Nie można skopiować elementu „%1”").arg(element.nodeName()));
    }
    // xmlAddChild may merge and free an added text node, but it links an element as it is, so copy
    // is still valid here.
    return XmlNode(m_document, copy);
}

XmlNode XmlNode::firstChildElement(const QString &name) const
{
    if (!isElement())
        return XmlNode();
    return XmlNode(m_document, firstChildElementNamed(m_node, name.toUtf8()));
}

XmlNode XmlNode::firstChildElement(QLatin1StringView name) const
{
    if (!isElement())
        return XmlNode();
    return XmlNode(m_document, firstChildElementNamed(m_node, asciiBytes(name)));
}

std::optional<QString> XmlNode::childText(const QString &name) const
{
    if (!isElement())
        return std::nullopt;
    // Only the first child of that name counts: if it is empty the result is nullopt, even when a
    // later one has text.
    xmlNode *found = firstChildElementNamed(m_node, name.toUtf8());
    if (!found)
        return std::nullopt;
    QString text = XmlNode(m_document, found).text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString XmlNode::text() const
{
    return fromXml(textContent(m_node));
}

QByteArrayView XmlNode::utf8Text() const
{
    const xmlChar *content = textContent(m_node);
    // The view's length comes from the terminating NUL, and its bytes belong to the node. Missing
    // content gives a null view.
    return content ? QByteArrayView(reinterpret_cast<const char *>(content)) : QByteArrayView();
}

std::optional<QString> XmlNode::attribute(const QString &name) const
{
    if (!isElement())
        return std::nullopt;
    return valueOf(m_node, attributeNamed(m_node, name.toUtf8()));
}

std::optional<QString> XmlNode::attribute(QLatin1StringView name) const
{
    if (!isElement())
        return std::nullopt;
    return valueOf(m_node, attributeNamed(m_node, asciiBytes(name)));
}

QString XmlNode::attributeText(const QString &name) const
{
    return attribute(name).value_or(QString());
}

QString XmlNode::attributeText(QLatin1StringView name) const
{
    return attribute(name).value_or(QString());
}

void XmlNode::setAttribute(const QString &name, const QString &value)
{
    if (!isElement())
        return;
    const QByteArray utf8Name = name.toUtf8();
    const QByteArray utf8Value = withoutIllegalXmlCharacters(value).toUtf8();
    xmlAttr *result = nullptr;
    // Reusing the namespace and name of the attribute found replaces its value in place, so a
    // prefixed attribute is not added a second time. For a new one, xmlSetProp resolves a prefix
    // in the name by itself.
    if (xmlAttr *existing = attributeNamed(m_node, utf8Name))
        result = xmlSetNsProp(m_node, existing->ns, existing->name, xmlText(utf8Value));
    else
        result = xmlSetProp(m_node, xmlText(utf8Name), xmlText(utf8Value));
    if (!result)
        throw AppError(QStringLiteral("Nie można ustawić atrybutu „%1”").arg(name));
}

// The old children are freed, so handles to them must not be used after this call.
void XmlNode::setText(const QString &text)
{
    if (!isElement())
        return;
    // Emptied first and then added to: xmlNodeAddContent takes the text as
    // it is, where xmlNodeSetContent would read entity references in it.
    xmlNodeSetContent(m_node, nullptr);
    const QByteArray utf8 = withoutIllegalXmlCharacters(text).toUtf8();
    // Nothing is added for empty text, so the element ends without children and childCount gives
    // 0.
    if (!utf8.isEmpty())
        xmlNodeAddContentLen(m_node, xmlText(utf8), int(utf8.size()));
}

int XmlNode::line() const
{
    if (!m_node)
        return 0;
    const long line = xmlGetLineNo(m_node);
    // libxml2 reports -1 when it knows no line. That, and a value too large for int where long is
    // wider, becomes 0 instead of a wrong number.
    return line > 0 && line <= INT_MAX ? int(line) : 0;
}

} // namespace etikora
