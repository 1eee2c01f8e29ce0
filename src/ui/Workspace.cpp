#include "Workspace.h"
#include "MainCommands.h"
#include "OutlineSearchBar.h"
#include "OutlineView.h"
#include "PageArea.h"
#include "Style.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace etikora {

namespace {

// The outline's share of the window's first width.
constexpr int kOutlineWidth = 240;
constexpr int kFirstWidth = 922;

} // namespace

Workspace::Workspace(OutlineModel *outline, const MainCommands &commands, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frame"));
    setAutoFillBackground(true);
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, Style::frameColor());
    setPalette(framePalette);
    auto *frameLayout = new QHBoxLayout(this);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->setSpacing(0);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setOpaqueResize(true);
    m_splitter->setHandleWidth(6);
    m_splitter->setStyleSheet(Style::splitterStyleSheet());
    frameLayout->addWidget(m_splitter);

    m_outlineSide = new QWidget(m_splitter);
    m_outlineSide->setObjectName(QStringLiteral("outlineSide"));
    auto *sideLayout = new QVBoxLayout(m_outlineSide);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    m_outlineView = new OutlineView(outline, m_outlineSide);
    m_searchBar = new OutlineSearchBar(m_outlineView, m_outlineSide);
    m_searchBar->hide();
    sideLayout->addWidget(m_searchBar);
    sideLayout->addWidget(m_outlineView, 1);
    m_splitter->addWidget(m_outlineSide);
    m_pageArea = new PageArea(commands.answerYes, commands.answerNo, commands.notApplicable,
        commands.next, commands.withdraw, m_splitter);
    m_splitter->addWidget(m_pageArea);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({ kOutlineWidth, kFirstWidth - kOutlineWidth });
}

void Workspace::setProductLayout(bool product)
{
    m_outlineSide->setVisible(product);
    m_outlineView->setVisible(product);
    m_splitter->handle(1)->setVisible(product);
    m_pageArea->setAnswerBarVisible(product);
}

void Workspace::addBesidePage(QWidget *panel)
{
    m_splitter->addWidget(panel);
    m_splitter->setStretchFactor(m_splitter->indexOf(panel), 0);
}

} // namespace etikora
