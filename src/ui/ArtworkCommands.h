#pragma once

#include "questionnaire/Outline.h"

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace etikora {

class ArtworkPanel;
class PageArea;
class ProductSession;
class UserDialogs;

// The commands of the label's artwork: attaching a file to the product,
// replacing it (asking whether the pins stay), removing it and saving it as
// a file, and the panel beside the page that shows it, with the command
// that shows or hides it. The panel's reading goes into the information
// field of the current item's group.
class ArtworkCommands : public QObject
{
    Q_OBJECT

public:
    ArtworkCommands(
        ProductSession *session, UserDialogs *dialogs, PageArea *pageArea, QWidget *window);

    ArtworkPanel *panel() const { return m_panel; }
    QAction *attachAction() const { return m_attach; }
    QAction *removeAction() const { return m_remove; }
    QAction *saveAsAction() const { return m_saveAs; }
    QAction *panelAction() const { return m_showPanel; }

    void addFileActionsTo(QMenu *menu);
    void addPanelActionsTo(QMenu *menu);

    // Attaches the file at path as the product's artwork, asking first when
    // the product has one; false when it was refused or cancelled.
    bool attachFile(const QString &path);

Q_SIGNALS:
    // A pin's question is to be shown.
    void itemRequested(const OutlinePosition &position);

private:
    void attach();
    void remove();
    void saveAs();
    void putReading(const QString &text);
    void updateActions();

    ProductSession *m_session;
    UserDialogs *m_dialogs;
    PageArea *m_pageArea;
    QWidget *m_window;
    ArtworkPanel *m_panel;
    QAction *m_attach;
    QAction *m_remove;
    QAction *m_saveAs;
    QAction *m_showPanel;
    QString m_lastFolder;
};

} // namespace etikora
