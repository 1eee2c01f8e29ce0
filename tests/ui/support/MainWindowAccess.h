#pragma once

#include "htmlview/HtmlView.h"
#include "htmlview/HtmlViewPage.h"
#include "questionnaire/ProductSession.h"
#include "ui/FootnotePopup.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWebEngineView>

using namespace etikora;

// The main window's controls and commands as tests reach them: by their
// object names, as any other outside code would.
template <typename T> T *childOf(const MainWindow &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

inline QAction *mainAction(const MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

inline QTreeView *outlineView(const MainWindow &w)
{
    return childOf<QTreeView>(w, "outlineView");
}
inline OutlineModel *outlineModel(const MainWindow &w)
{
    return w.session()->outline();
}
// The outline item of a group (question < 0) or of a question of a group;
// invalid when there is none.
inline QModelIndex itemAt(const MainWindow &w, int group, int question = -1)
{
    return outlineModel(w)->indexOf({ group, question });
}
inline QModelIndex currentItem(const MainWindow &w)
{
    return outlineView(w)->currentIndex();
}
inline XmlNode itemNode(const MainWindow &w, const QModelIndex &item)
{
    return outlineModel(w)->element(item);
}
// The item after item in outline order; invalid after the last.
inline QModelIndex nextItem(const MainWindow &w, const QModelIndex &item)
{
    const auto next = outlineModel(w)->outlineIndex().next(outlineModel(w)->position(item));
    return next ? outlineModel(w)->indexOf(*next) : QModelIndex();
}
inline OutlineMark markOf(const QModelIndex &item)
{
    return OutlineMark(item.data(OutlineModel::MarkRole).toInt());
}
inline int groupCount(const MainWindow &w)
{
    return outlineModel(w)->rowCount();
}
inline HtmlView *pageView(const MainWindow &w)
{
    return childOf<HtmlView>(w, "pageView");
}
// The engine's page behind a view, which tells what it refused.
inline HtmlViewPage *pageOf(const HtmlView *view)
{
    return qobject_cast<HtmlViewPage *>(view->engineView()->page());
}
inline QPlainTextEdit *infoEdit(const MainWindow &w)
{
    return childOf<QPlainTextEdit>(w, "infoEdit");
}
inline QLabel *infoLabel(const MainWindow &w)
{
    return childOf<QLabel>(w, "infoLabel");
}
inline QWidget *infoPanel(const MainWindow &w)
{
    return childOf<QWidget>(w, "infoPanel");
}
inline QPlainTextEdit *noteEdit(const MainWindow &w)
{
    return childOf<QPlainTextEdit>(w, "noteEdit");
}
inline QWidget *notePanel(const MainWindow &w)
{
    return childOf<QWidget>(w, "notePanel");
}
inline QWidget *answerBar(const MainWindow &w)
{
    return childOf<QWidget>(w, "answerBar");
}
inline QToolButton *yesButton(const MainWindow &w)
{
    return childOf<QToolButton>(w, "yesButton");
}
inline QToolButton *noButton(const MainWindow &w)
{
    return childOf<QToolButton>(w, "noButton");
}
inline QToolButton *nextButton(const MainWindow &w)
{
    return childOf<QToolButton>(w, "nextButton");
}
inline QToolButton *withdrawButton(const MainWindow &w)
{
    return childOf<QToolButton>(w, "withdrawButton");
}
inline QWidget *pageArea(const MainWindow &w)
{
    return childOf<QWidget>(w, "pageArea");
}
inline QWidget *frame(const MainWindow &w)
{
    return childOf<QWidget>(w, "frame");
}
inline QSplitter *splitter(const MainWindow &w)
{
    return childOf<QSplitter>(w, "splitter");
}
inline QToolBar *toolBar(const MainWindow &w)
{
    return childOf<QToolBar>(w, "toolBar");
}
inline QToolButton *saveButton(const MainWindow &w)
{
    return childOf<QToolButton>(w, "saveButton");
}
inline QToolButton *documentsButton(const MainWindow &w)
{
    return childOf<QToolButton>(w, "documentsButton");
}
inline QMenu *saveMenu(const MainWindow &w)
{
    return childOf<QMenu>(w, "saveMenu");
}
inline QMenu *documentsPopup(const MainWindow &w)
{
    return childOf<QMenu>(w, "documentsPopup");
}
inline QMenu *documentsMenu(const MainWindow &w)
{
    return childOf<QMenu>(w, "documentsMenu");
}
// The footnote popup, or null while none has been asked for.
inline FootnotePopup *footnotePopup(const MainWindow &w)
{
    return w.findChild<FootnotePopup *>(QStringLiteral("footnotePopup"));
}
inline bool footnoteShown(const MainWindow &w)
{
    const FootnotePopup *popup = footnotePopup(w);
    return popup && popup->isVisible();
}
