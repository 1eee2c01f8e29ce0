#include "PageLinks.h"

#include "base/AppError.h"
#include "base/AppPaths.h"
#include "pages/LinkHandling.h"
#include "questionnaire/NodeText.h"
#include "questionnaire/Schema.h"
#include "services/DocumentsFolder.h"
#include "services/ShellOpener.h"
#include "services/UserDialogs.h"

#include <QMenu>

namespace etikora {

PageLinks::PageLinks(
    const QString &appDir, ShellOpener *opener, UserDialogs *dialogs, QWidget *window)
    : QObject(window)
    , m_appDir(appDir)
    , m_opener(opener)
    , m_dialogs(dialogs)
    , m_window(window)
{ }

void PageLinks::follow(const QString &href, const XmlNode &shownElement)
{
    const LinkDecision decision = decideLink(href);
    switch (decision.action) {
    case LinkDecision::Action::None:
        break;
    case LinkDecision::Action::Footnote: {
        Q_EMIT footnoteRequested(nodeText(footnoteOfItem(shownElement, decision.target)));
        break;
    }
    case LinkDecision::Action::Document: {
        // The view reports the href as the page wrote it, so the name is the
        // file's name as written in the text.
        const QString path = documentPath(m_appDir, decision.target);
        if (isOpenableDocument(m_appDir, path))
            m_opener->open(path);
        else
            m_dialogs->showMessage(
                m_window, QStringLiteral("Brak pliku:\n") + messageExcerpt(path));
        break;
    }
    case LinkDecision::Action::WebAddress:
        m_opener->open(decision.target);
        break;
    case LinkDecision::Action::Select:
        Q_EMIT selectRequested(decision.position);
        break;
    }
}

void PageLinks::fillDocumentsMenus(const QList<QMenu *> &menus)
{
    const QStringList names = listDocuments(subFolder(m_appDir, QStringLiteral("Docs")));
    for (const QString &name : names) {
        // A file name is shown exactly as it is: "&" must not become an
        // accelerator.
        QString caption = name;
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        for (QMenu *menu : menus) {
            QAction *entry = menu->addAction(caption);
            entry->setData(name);
            connect(entry, &QAction::triggered, this, [this, name] { openDocument(name); });
        }
    }
}

void PageLinks::openDocument(const QString &fileName)
{
    const QString path = documentPath(m_appDir, fileName);
    if (isExistingFile(path))
        m_opener->open(path);
    else
        m_dialogs->showMessage(
            m_window, QStringLiteral("Nie znaleziono pliku:\n") + messageExcerpt(path));
}

} // namespace etikora
