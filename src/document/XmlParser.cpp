#include "XmlParser.h"

#include "base/AppError.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>
#include <string>

namespace etikora {

namespace {

struct XmlParserCtxtDeleter
{
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};

using XmlParserCtxtPtr = std::unique_ptr<xmlParserCtxt, XmlParserCtxtDeleter>;

// What the parser's callbacks share through the context's private pointer.
struct ParserState
{
    explicit ParserState(ParseProblem &record)
        : problem(record)
    { }

    ParseProblem &problem;
    // Blank text held back until it is known whether other characters
    // follow in the same text (then it is handed on) or not (then it is
    // dropped).
    std::string heldBlank;
};

ParserState *stateOf(void *userData)
{
    auto *context = static_cast<xmlParserCtxt *>(userData);
    return context ? static_cast<ParserState *>(context->_private) : nullptr;
}

// Runs inside libxml2, so it must not throw: it only copies what it needs.
void collectParseProblem(void *userData, xmlErrorPtr error)
{
    auto *context = static_cast<xmlParserCtxt *>(userData);
    ParserState *state = stateOf(userData);
    ParseProblem *problem = state ? &state->problem : nullptr;
    if (!problem || !error || error->level < XML_ERR_ERROR)
        return;
    if (error->message && std::strstr(error->message, "huge text node") && context->node
        && problem->oversizedTextLine == 0) {
        problem->oversizedTextElement = fromXml(context->node->name);
        const long line = xmlGetLineNo(context->node);
        problem->oversizedTextLine = line > 0 && line <= INT_MAX ? int(line) : 1;
    }
    const bool fatal = error->level == XML_ERR_FATAL;
    if (problem->found && (problem->fatal || !fatal))
        return;
    problem->found = true;
    problem->fatal = fatal;
    // Some reasons run over several lines; the error text keeps the reason
    // on its first line, so they are joined into one.
    problem->message = QString::fromUtf8(error->message ? error->message : "").simplified();
    problem->line = error->line;
}

// Product files never declare entities, so the first declaration ends the
// parse. Left in, a short entity referred to thousands of times in an
// attribute would be expanded into a text of gigabytes when the attribute is
// read, and an external one names a file or address outside the product.
void stopAtEntityDeclaration(xmlParserCtxt *context, const xmlChar *name)
{
    ParseProblem *problem = &stateOf(context)->problem;
    if (problem && !(problem->found && problem->fatal)) {
        problem->found = true;
        problem->fatal = true;
        problem->message = QStringLiteral("Dokument deklaruje encję „%1”, a plik produktu nie może "
                                          "zawierać deklaracji encji")
                               .arg(fromXml(name));
        problem->line = xmlSAX2GetLineNumber(context);
    }
    context->wellFormed = 0;
    xmlStopParser(context);
}

void refuseEntityDeclaration(
    void *userData, const xmlChar *name, int, const xmlChar *, const xmlChar *, xmlChar *)
{
    stopAtEntityDeclaration(static_cast<xmlParserCtxt *>(userData), name);
}

void refuseUnparsedEntityDeclaration(
    void *userData, const xmlChar *name, const xmlChar *, const xmlChar *, const xmlChar *)
{
    stopAtEntityDeclaration(static_cast<xmlParserCtxt *>(userData), name);
}

bool isBlank(const xmlChar *characters, int length)
{
    for (int i = 0; i < length; ++i) {
        const xmlChar c = characters[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// Text below the root arrives here, in one piece or several. A blank piece
// that would begin a text node is held back; the next piece of the same
// text hands it on, and anything else (an element starting or ending, a
// comment, a processing instruction, a CDATA section) drops it.
void filterCharacters(void *userData, const xmlChar *characters, int length)
{
    auto *context = static_cast<xmlParserCtxt *>(userData);
    ParserState *state = stateOf(userData);
    const xmlNode *parent = context->node;
    const bool continuesText = parent && parent->last && parent->last->type == XML_TEXT_NODE;
    // Blank text longer than libxml2 takes in one node is handed on, so that
    // it is refused as such text always was.
    if (parent && !continuesText && isBlank(characters, length)
        && state->heldBlank.size() + size_t(length) <= XML_MAX_TEXT_LENGTH) {
        state->heldBlank.append(reinterpret_cast<const char *>(characters), size_t(length));
        return;
    }
    if (!state->heldBlank.empty()) {
        const std::string held = std::move(state->heldBlank);
        state->heldBlank.clear();
        xmlSAX2Characters(
            userData, reinterpret_cast<const xmlChar *>(held.data()), int(held.size()));
    }
    xmlSAX2Characters(userData, characters, length);
}

void dropHeldBlank(void *userData)
{
    stateOf(userData)->heldBlank.clear();
}

// libxml2 builds a text that arrives in pieces (every text longer than its
// read buffer) in a buffer it doubles as it goes, and leaves it so: most
// texts of a product end up in buffers twice their length, a quarter of the
// tree's memory. Once an element starts or ends, the text before it is
// complete, and its buffer is cut to its length while the parse goes on,
// so that the space given back holds the next nodes.
void fitEndedText(void *userData)
{
    auto *context = static_cast<xmlParserCtxt *>(userData);
    xmlNode *text = context->node ? context->node->last : nullptr;
    // The context's lengths belong to the text being built, which is the
    // element's last child; a grown buffer is always the text's own.
    if (!text || text->type != XML_TEXT_NODE || !text->content
        || text->content == reinterpret_cast<xmlChar *>(&text->properties)
        || context->nodemem <= context->nodelen + 1 || xmlDictOwns(context->dict, text->content))
        return;
    const size_t length = std::strlen(reinterpret_cast<const char *>(text->content));
    if (length != size_t(context->nodelen))
        return;
    if (auto *fitted = static_cast<xmlChar *>(xmlRealloc(text->content, length + 1))) {
        text->content = fitted;
        context->nodemem = int(length) + 1;
    }
}

void filterStartElement(void *userData, const xmlChar *localName, const xmlChar *prefix,
    const xmlChar *uri, int namespaceCount, const xmlChar **namespaces, int attributeCount,
    int defaultedCount, const xmlChar **attributes)
{
    fitEndedText(userData);
    dropHeldBlank(userData);
    xmlSAX2StartElementNs(userData, localName, prefix, uri, namespaceCount, namespaces,
        attributeCount, defaultedCount, attributes);
}

void filterEndElement(
    void *userData, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri)
{
    fitEndedText(userData);
    dropHeldBlank(userData);
    xmlSAX2EndElementNs(userData, localName, prefix, uri);
}

void filterComment(void *userData, const xmlChar *value)
{
    dropHeldBlank(userData);
    xmlSAX2Comment(userData, value);
}

void filterProcessingInstruction(void *userData, const xmlChar *target, const xmlChar *data)
{
    dropHeldBlank(userData);
    xmlSAX2ProcessingInstruction(userData, target, data);
}

void filterCdataBlock(void *userData, const xmlChar *value, int length)
{
    dropHeldBlank(userData);
    xmlSAX2CDataBlock(userData, value, length);
}

void filterReference(void *userData, const xmlChar *name)
{
    dropHeldBlank(userData);
    xmlSAX2Reference(userData, name);
}

// A parser context for product files: its own error handler records the
// first problem in the state's record, and the first entity declaration ends
// the parse. The state must outlive the context. Use it with
// kProductParseOptions. Throws AppError when libxml2 has no memory for it.
XmlParserCtxtPtr newProductParser(ParserState &state, BlankText blankText)
{
    xmlInitParser();
    XmlParserCtxtPtr context(xmlNewParserCtxt());
    if (!context || !context->sax)
        throw AppError(QStringLiteral("Brak pamięci na wczytanie dokumentu XML"));

    // The handlers belong to this context alone; libxml2 passes the context
    // back as user data, and the state hangs off it.
    context->_private = &state;
    xmlSAXHandler *sax = context->sax;
    sax->serror = collectParseProblem;
    sax->entityDecl = refuseEntityDeclaration;
    sax->unparsedEntityDecl = refuseUnparsedEntityDeclaration;
    if (blankText == BlankText::Drop) {
        // Both text callbacks are the same function, so libxml2 hands all
        // text to it without guessing which whitespace is ignorable.
        sax->characters = filterCharacters;
        sax->ignorableWhitespace = filterCharacters;
        sax->startElementNs = filterStartElement;
        sax->endElementNs = filterEndElement;
        sax->comment = filterComment;
        sax->processingInstruction = filterProcessingInstruction;
        sax->cdataBlock = filterCdataBlock;
        sax->reference = filterReference;
    }
    return context;
}

} // namespace

XmlDocPtr parseProductBytes(QByteArrayView bytes, const char *url, ParseProblem &problem)
{
    if (bytes.size() > INT_MAX)
        throw AppError(QStringLiteral("Dokument XML jest za duży, by go wczytać"));
    ParserState state(problem);
    const XmlParserCtxtPtr context = newProductParser(state, BlankText::Keep);
    const QuietGlobalXmlErrors quiet;
    return XmlDocPtr(xmlCtxtReadMemory(
        context.get(), bytes.constData(), int(bytes.size()), url, nullptr, kProductParseOptions));
}

XmlDocPtr parseProductStream(int (*read)(void *source, char *buffer, int length), void *source,
    const char *url, ParseProblem &problem, BlankText blankText)
{
    ParserState state(problem);
    const XmlParserCtxtPtr context = newProductParser(state, blankText);
    const QuietGlobalXmlErrors quiet;
    return XmlDocPtr(
        xmlCtxtReadIO(context.get(), read, nullptr, source, url, nullptr, kProductParseOptions));
}

} // namespace etikora
