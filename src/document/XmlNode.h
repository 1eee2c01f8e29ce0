#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

struct _xmlDoc;
struct _xmlNode;

namespace etikora {

// A counted reference to a node of a product document. The document stays
// alive while any reference to one of its nodes exists, so an element held by
// the window (RootNode, CurrentNode) or a caller never dangles after a reload.
// A default-constructed XmlNode is "none".
class XmlNode
{
public:
    XmlNode() = default;
    XmlNode(std::shared_ptr<_xmlDoc> document, _xmlNode *node);

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const XmlNode &other) const { return m_node == other.m_node; }

    // The name as written in the file (a prefix would be part of it).
    QString nodeName() const;
    // An element whose name as written is name, given in ASCII (the names of
    // the product's schema); compares without converting either.
    bool isElementNamed(QLatin1StringView name) const;
    // The containing element; none for the document element.
    XmlNode parent() const;
    bool isElement() const;

    // Child list: every child node that loading keeps (elements, text, CDATA,
    // comments, processing instructions), in document order, indexed from 0.
    int childCount() const;
    XmlNode child(int index) const;
    // Iteration without counting: first child and next sibling (none at the end).
    XmlNode firstChild() const;
    XmlNode nextSibling() const;

    // The first child element of that name, or none; adds nothing.
    XmlNode firstChildElement(const QString &name) const;
    XmlNode firstChildElement(QLatin1StringView name) const;
    // The first child element of that name; when there is none a new empty
    // element of that name is appended as the last child and returned. An
    // unprefixed name takes the default namespace in scope, which is the
    // parent's own namespace in a product file. No whitespace node is added:
    // the writer puts the new element on its own line, indented two spaces
    // per level, so memory always matches what a reload of the file gives.
    XmlNode ensureChildElement(const QString &name);
    // A new empty element of that name appended as the last child, named as
    // ensureChildElement names it; none when this is not an element.
    XmlNode appendChildElement(const QString &name);
    // Takes the node out of its document and frees it, with its children.
    // Every other reference to it or to a node inside it must be dropped
    // first; this reference becomes none.
    void removeFromDocument();
    // Appends a deep copy of element, which may belong to another document,
    // as the last child and returns the copy. Throws AppError without memory.
    XmlNode appendCopyOf(const XmlNode &element);
    // The text of the first child element of that name; nullopt when there is
    // no such child or its text is empty. Adds nothing. Throws as text() does.
    std::optional<QString> childText(const QString &name) const;

    // The element's character data: the data of its single text or CDATA
    // child, empty without children. Throws AppError when the content is
    // anything else (a child element, a comment, mixed text and CDATA...).
    QString text() const;
    // The same text as libxml2 holds it, in UTF-8, without a copy: valid
    // while the node and its content are unchanged. Throws as text() does.
    QByteArrayView utf8Text() const;

    // nullopt when the element has no attribute of that name.
    std::optional<QString> attribute(const QString &name) const;
    std::optional<QString> attribute(QLatin1StringView name) const;
    // The attribute as text; an absent attribute reads as the empty text.
    // The overloads of an ASCII name (QLatin1StringView) do not convert it.
    QString attributeText(const QString &name) const;
    QString attributeText(QLatin1StringView name) const;
    // Sets the attribute, creating it when absent; the empty text is a value.
    void setAttribute(const QString &name, const QString &value);
    // Replaces the element's content with the text (characters XML cannot
    // hold are left out); the empty text leaves the element empty.
    void setText(const QString &text);

    _xmlNode *raw() const { return m_node; }
    // 1-based line of the node in the file it was loaded from (0 if unknown).
    int line() const;

private:
    std::shared_ptr<_xmlDoc> m_document;
    _xmlNode *m_node = nullptr;
};

} // namespace etikora
