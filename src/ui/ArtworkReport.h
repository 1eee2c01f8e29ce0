#pragma once

#include "base/ReportContent.h"
#include "document/XmlNode.h"

namespace etikora {

// Adds the pictures of the product's artwork to the report, before its last
// block (the signature): each PDF page, or the image, with the numbered pins
// drawn on it, rendered at a bounded size. A report of a product without
// artwork, or with one that cannot be read, gets a line saying so at most.
// The pages are rendered here, on the calling thread: the report is made
// at once, as its command waits for it.
void addArtworkPages(ReportContent &report, const XmlNode &rootElement);

} // namespace etikora
