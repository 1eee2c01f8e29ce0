#pragma once

#include "document/ProductDocument.h"

#include <QByteArrayView>
#include <QString>

namespace etikora {

// The display text of an element: for Group and Question the text of their
// first Text child (empty when there is none or it is empty), for any other
// element its own text; empty for none. Adds nothing to the document.
QString nodeText(const XmlNode &element);

// The same text as the document holds it, in UTF-8, without converting it;
// valid while the element is unchanged. Throws as nodeText does.
QByteArrayView nodeTextUtf8(const XmlNode &element);

} // namespace etikora
