#include "Pages.h"

#include "HtmlSanitizer.h"
#include "questionnaire/NodeText.h"
#include "questionnaire/Schema.h"

#include <utility>

namespace etikora {

FileResult<Page> loadHeadHtml(const QString &appDir)
{
    const FileResult<TextLines> read = readTextFile(appDir + QStringLiteral("Head.html"));
    if (!read)
        return read;
    Page head = read.value();

    // The substitution works on the whole text rather than line by line, so
    // only the first "<appdir>" of the file is replaced, wherever it stands.
    QString text;
    for (const QString &line : std::as_const(head.lines)) {
        text += line;
        text += QLatin1StringView("\r\n");
    }
    const QString placeholder = QStringLiteral("<appdir>");
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), appDir);
    head.lines = splitLines(text);
    return head;
}

Page buildPage(const Page &head, const QStringList &body, const QString &bodyTag)
{
    Page page = head;
    page.lines.reserve(head.lines.size() + body.size() + 5);
    page.lines.append(bodyTag);
    page.lines.append(QString());
    // The body shows texts of a product as written; a tag may run over
    // several lines, so they are looked at together.
    const QString joined = body.join(QLatin1Char('\n'));
    const QString unbound = withoutKeyBindings(joined);
    if (unbound.size() == joined.size())
        page.lines.append(body);
    else
        page.lines.append(unbound.split(QLatin1Char('\n')));
    page.lines.append(QString());
    page.lines.append(QStringLiteral("</body>"));
    page.lines.append(QStringLiteral("</html>"));
    return page;
}

QByteArray pageBytes(const Page &page)
{
    return encodeLines(page.lines, page.encoding);
}

PageContent pageContentOf(const Page &page)
{
    return PageContent { pageBytes(page), charsetName(page.encoding) };
}

FileResult<Page> buildStartPage(const Page &head, const QString &appDir)
{
    // The start page's body is HTML as written; the markup does not apply.
    return readTextFile(appDir + QStringLiteral("StartPage.html")).map([&](const TextLines &body) {
        return buildPage(head, body.lines);
    });
}

NumberingContext numberingOf(const OutlinePosition &position)
{
    NumberingContext numbering;
    numbering.level = position.isGroup() ? 0 : 1;
    numbering.position = position.isGroup() ? position.group : position.question;
    numbering.parentPosition = position.group;
    return numbering;
}

ItemPageBuilder::ItemPageBuilder(QStringList &listCloseTags, QString appDir)
    : m_listCloseTags(listCloseTags)
    , m_appDir(std::move(appDir))
{ }

ItemPageBuilder::Result ItemPageBuilder::build(
    const XmlNode &currentNode, const NumberingContext &numbering)
{
    Result result;
    const bool isQuestion = numbering.level != 0;

    QStringList lines = splitLines(nodeText(currentNode));
    MarkupRenderer::prepareTextLines(lines);
    MarkupRenderer renderer(m_listCloseTags, m_appDir, numbering);
    renderer.renderTextLines(lines, result.body, isQuestion ? QuestionText : GroupText);

    if (isQuestion) {
        addGroupHeader(result.body, currentNode, numbering);
        result.answer = currentNode.attributeText(Schema::kAnswer);
        if (!result.answer.isEmpty())
            addAnswerBlock(result.body, currentNode, result.answer, numbering);
        else if (currentNode.attributeText(Schema::kReassess) == QLatin1StringView("1"))
            result.body.append(QStringLiteral(
                "<p class='reassess'><b>Do ponownej oceny:</b> pytanie zmieniło się od wydania "
                "kwestionariusza, z którego przeniesiono odpowiedzi; poprzednia odpowiedź nie "
                "została przeniesiona.</p>"));
    }
    return result;
}

void ItemPageBuilder::addGroupHeader(
    QStringList &body, const XmlNode &currentNode, const NumberingContext &numbering)
{
    QStringList lines = splitLines(nodeText(currentNode.parent()));
    MarkupRenderer::prepareTextLines(lines);

    // The numbering still describes the selected question, so the header's
    // list takes its start number from the question's group.
    QStringList header;
    MarkupRenderer renderer(m_listCloseTags, m_appDir, numbering);
    renderer.renderTextLines(lines, header, GroupText);
    header.reserve(header.size() + 1 + body.size());
    header.append(QStringLiteral("<hr/>"));
    header.append(body);
    body = std::move(header);
}

void ItemPageBuilder::addAnswerBlock(QStringList &body, const XmlNode &currentNode,
    const QString &answer, const NumberingContext &numbering)
{
    const QStringList lines = splitLines(remarkText(currentNode, answer));
    QStringList remarkLines;
    MarkupRenderer renderer(m_listCloseTags, m_appDir, numbering);
    renderer.renderTextLines(lines, remarkLines, RemarkText);

    const QString choice = answer == Schema::kYes ? QStringLiteral("TAK")
        : answer == Schema::kNotApplicable        ? QStringLiteral("Nie dotyczy")
                                                  : QStringLiteral("NIE");
    body.append(QStringLiteral("<hr/>"));
    body.append(QStringLiteral("<p>Wybrano odpowiedź: <b>") + choice + QStringLiteral("</b></p>"));
    if (!remarkLines.isEmpty()) {
        body.append(QStringLiteral("<table class='answer'><tr><td class='answer'>"));
        body.append(remarkLines);
        body.append(QStringLiteral("</td></tr></table>"));
    }
}

} // namespace etikora
