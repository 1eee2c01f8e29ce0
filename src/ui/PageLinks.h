#pragma once

#include "document/ProductDocument.h"
#include "questionnaire/Outline.h"

#include <QObject>

class QMenu;
class QWidget;

namespace etikora {

class ShellOpener;
class UserDialogs;

// What the links of the main window's pages and its documents menus do: a
// footnote is asked to be shown in the popup, a document of Docs opens on the desktop, a web
// address in the browser, a link of the summary selects its outline item; a
// file that is not there is reported.
class PageLinks : public QObject
{
    Q_OBJECT

public:
    PageLinks(const QString &appDir, ShellOpener *opener, UserDialogs *dialogs, QWidget *window);

    // Follows the link href activated in the page of shownElement.
    void follow(const QString &href, const XmlNode &shownElement);

    // Lists the files of Docs in each menu; an entry opens its file.
    void fillDocumentsMenus(const QList<QMenu *> &menus);
    void openDocument(const QString &fileName);

Q_SIGNALS:
    // A link asks for the outline item at position to be selected.
    void selectRequested(const OutlinePosition &position);
    // A footnote link asks for the footnote's text to be shown.
    void footnoteRequested(const QString &text);

private:
    QString m_appDir;
    ShellOpener *m_opener = nullptr;
    UserDialogs *m_dialogs = nullptr;
    QWidget *m_window = nullptr;
};

} // namespace etikora
