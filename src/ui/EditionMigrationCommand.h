#pragma once

#include "pages/Pages.h"

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace etikora {

class HtmlView;
class ProductFiles;
class ProductSession;

// Plik › Przenieś na bieżący kwestionariusz: for a product of another
// edition of the questionnaire than the application's template, a page in
// the main view first shows what the move carries, what must be answered
// again and what is gone; confirmed there, the answers go into a new,
// unsaved product made from the template. The product's file is not
// written.
class EditionMigrationCommand : public QObject
{
    Q_OBJECT

public:
    EditionMigrationCommand(ProductSession *session, ProductFiles *files, HtmlView *view,
        const QString &appDir, const Page &head, QWidget *window);

    // The menu's action, enabled while the open product's edition differs
    // from the template's.
    QAction *action() const { return m_action; }
    // Shows the preview page. Throws what loading the template throws.
    void showPreview();
    // Acts on a link of the preview page while it is shown: true when href
    // was one of its links.
    bool follow(const QString &href);

Q_SIGNALS:
    // The preview page was shown in the view.
    void previewShown();
    // The preview was cancelled: the current item's page belongs there again.
    void previewCancelled();
    // The move failed; message says why.
    void failed(const QString &message);

private:
    void updateAction();
    QString templatePath() const;
    QString templateEdition();
    void migrate();

    ProductSession *m_session = nullptr;
    ProductFiles *m_files = nullptr;
    HtmlView *m_view = nullptr;
    QString m_appDir;
    const Page &m_head;
    QAction *m_action = nullptr;
    QString m_templateEdition;
    bool m_templateRead = false;
    bool m_previewShown = false;
};

} // namespace etikora
