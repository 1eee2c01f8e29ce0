#include "XmlParser.h"

#include "base/AppError.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>

namespace etikora {

namespace {

// Runs inside libxml2, so it must not throw: it only copies what it needs.
void collectParseProblem(void *userData, xmlErrorPtr error)
{
    auto *context = static_cast<xmlParserCtxt *>(userData);
    auto *problem = context ? static_cast<ParseProblem *>(context->_private) : nullptr;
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
    auto *problem = static_cast<ParseProblem *>(context->_private);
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

} // namespace

XmlParserCtxtPtr newProductParser(ParseProblem &problem)
{
    xmlInitParser();
    XmlParserCtxtPtr context(xmlNewParserCtxt());
    if (!context || !context->sax)
        throw AppError(QStringLiteral("Brak pamięci na wczytanie dokumentu XML"));

    // The handler belongs to this context alone; libxml2 passes the context
    // back as user data, and the problem record hangs off it.
    context->_private = &problem;
    context->sax->serror = collectParseProblem;
    context->sax->entityDecl = refuseEntityDeclaration;
    context->sax->unparsedEntityDecl = refuseUnparsedEntityDeclaration;
    return context;
}

XmlDocPtr parseProductBytes(QByteArrayView bytes, const char *url, ParseProblem &problem)
{
    if (bytes.size() > INT_MAX)
        throw AppError(QStringLiteral("Dokument XML jest za duży, by go wczytać"));
    const XmlParserCtxtPtr context = newProductParser(problem);
    const QuietGlobalXmlErrors quiet;
    return XmlDocPtr(xmlCtxtReadMemory(
        context.get(), bytes.constData(), int(bytes.size()), url, nullptr, kProductParseOptions));
}

XmlDocPtr parseProductStream(int (*read)(void *source, char *buffer, int length), void *source,
    const char *url, ParseProblem &problem)
{
    const XmlParserCtxtPtr context = newProductParser(problem);
    const QuietGlobalXmlErrors quiet;
    return XmlDocPtr(
        xmlCtxtReadIO(context.get(), read, nullptr, source, url, nullptr, kProductParseOptions));
}

} // namespace etikora
