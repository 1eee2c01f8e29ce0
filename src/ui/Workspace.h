#pragma once

#include <QWidget>

class QSplitter;

namespace etikora {

class OutlineModel;
class OutlineSearchBar;
class OutlineView;
class PageArea;
struct MainCommands;

// The main window's client area: a thin frame around the outline (with its
// search bar above it while a search is on) and the page area, side by side
// in a splitter. On the start page only the page shows.
class Workspace : public QWidget
{
    Q_OBJECT

public:
    // The outline shows outline; the answer bar runs the commands' answers.
    Workspace(OutlineModel *outline, const MainCommands &commands, QWidget *parent);

    OutlineView *outlineView() const { return m_outlineView; }
    OutlineSearchBar *searchBar() const { return m_searchBar; }
    PageArea *pageArea() const { return m_pageArea; }

    // The product layout (outline, splitter handle, answer bar) or the start
    // page's (the page alone).
    void setProductLayout(bool product);
    // Puts panel into the splitter, at the right of the page area.
    void addBesidePage(QWidget *panel);

private:
    QSplitter *m_splitter = nullptr;
    QWidget *m_outlineSide = nullptr;
    OutlineSearchBar *m_searchBar = nullptr;
    OutlineView *m_outlineView = nullptr;
    PageArea *m_pageArea = nullptr;
};

} // namespace etikora
