#pragma once

#include "XmlSupport.h"

#include <QByteArrayView>
#include <QString>

#include <libxml/parser.h>

#include <memory>

namespace etikora {

// Safe parsing: nothing is fetched over the network, no DTD is loaded or
// applied and entities are not substituted, so a product file can neither
// reach outside itself nor grow without bound; entity declarations are
// refused outright by the product parser. Big line numbers
// keep error and node lines right past line 65535.
inline constexpr int kProductParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

// The first problem libxml2 reports while parsing. A fatal error is preferred
// over an earlier recoverable one (a namespace warning, say), because the
// fatal one is the reason the document was rejected.
struct ParseProblem
{
    bool found = false;
    bool fatal = false;
    QString message;
    int line = 0;
    // Read in pieces, libxml2 stops a text node at its limit for one text
    // (XML_MAX_TEXT_LENGTH) with a complaint about memory; the element it
    // was in and that element's line are kept here.
    QString oversizedTextElement;
    int oversizedTextLine = 0;
};

// Whether text made only of spaces, tabs and line breaks below the root
// becomes nodes of the tree. Dropped, such a text is never made into a node;
// text with other characters keeps its whitespace, and CDATA sections are
// kept whatever they hold. A parse that drops blanks makes a tree to keep:
// each text that ends at an element's start or end also holds no more memory
// than its length.
enum class BlankText { Keep, Drop };

// The product rules: the parser's own error handler records the first
// problem in `problem`, and the first entity declaration ends the parse.
// Both throw AppError when libxml2 has no memory for a parser.

// Parses bytes (at most INT_MAX of them) under the product rules.
XmlDocPtr parseProductBytes(QByteArrayView bytes, const char *url, ParseProblem &problem);

// Parses what `read` delivers, piece by piece, under the product rules;
// libxml2 asks for the next piece when it needs it, so the whole input is
// never held in memory. `read` fills at most `length` bytes and returns how
// many it wrote, 0 at the end, or -1 to stop the parse.
XmlDocPtr parseProductStream(int (*read)(void *source, char *buffer, int length), void *source,
    const char *url, ParseProblem &problem, BlankText blankText = BlankText::Keep);

} // namespace etikora
