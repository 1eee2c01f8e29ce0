#include "PageShow.h"
#include "PageView.h"

#include "htmlview/HtmlView.h"
#include "pages/StylePolicy.h"
#include "pages/Summary.h"
#include "questionnaire/Verification.h"

namespace etikora {

PageShow::PageShow(HtmlView *view, const QString &appDir, const Page &head)
    : m_view(view)
    , m_appDir(appDir)
    , m_head(head)
{ }

FileResult<bool> PageShow::showStart()
{
    const FileResult<Page> page = buildStartPage(m_head, m_appDir);
    if (!page)
        return FileResult<bool>::failure(page.error());
    loadPageIntoView(m_view, page.value(), m_appDir);
    return true;
}

void PageShow::showItem(const XmlNode &element, const OutlinePosition &position, bool scrollToEnd)
{
    ItemPageBuilder builder(m_listCloseTags, m_appDir);
    const ItemPageBuilder::Result page = builder.build(element, numberingOf(position));
    loadPageIntoView(m_view, buildPage(m_head, page.body), m_appDir);
    if (scrollToEnd && !page.answer.isEmpty())
        m_view->scrollToEnd();
}

void PageShow::showSummary(const XmlNode &rootElement)
{
    const QStringList body = buildSummaryBody(
        gatherVerification(rootElement, QuestionDetails::OnRequest), m_listCloseTags, m_appDir);
    // The summary shows texts of the product: its policy lets no style but
    // the head's own change what the page says.
    loadPageIntoView(m_view, buildPage(withStylePolicy(m_head), body), m_appDir);
}

} // namespace etikora
