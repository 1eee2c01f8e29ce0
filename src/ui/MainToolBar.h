#pragma once

#include <QToolBar>

class QMenu;
class QToolButton;

namespace etikora {

// The commands the tool bar offers, in its order.
struct ToolBarCommands
{
    QAction *newProduct = nullptr;
    QAction *open = nullptr;
    QAction *save = nullptr;
    QAction *saveAs = nullptr; // under the save button's arrow
    QAction *productInfo = nullptr;
    QAction *summary = nullptr;
};

// The main window's tool bar: New, Open, Save with Save As under its arrow,
// the Documents button with its menu of reference documents, the product
// information and the summary, on a silver gradient.
class MainToolBar : public QToolBar
{
    Q_OBJECT

public:
    MainToolBar(const ToolBarCommands &commands, QWidget *parent);

    // The Documents button's menu.
    QMenu *documentsPopup() const { return m_documentsPopup; }

private:
    QToolButton *addButton(QToolButton *button);
    QToolButton *addCommand(QAction *action);
    void addGap();

    QToolButton *m_saveButton = nullptr;
    QToolButton *m_documentsButton = nullptr;
    QMenu *m_saveMenu = nullptr;
    QMenu *m_documentsPopup = nullptr;
};

} // namespace etikora
