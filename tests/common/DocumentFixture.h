#pragma once

#include "document/ProductDocument.h"

#include <QByteArray>

// A product document parsed from xml, as a file of those bytes would load.
inline etikora::ProductDocument documentOf(const QByteArray &xml)
{
    etikora::ProductDocument document;
    document.loadFromBytes(xml, QStringLiteral("test.xml"));
    return document;
}
