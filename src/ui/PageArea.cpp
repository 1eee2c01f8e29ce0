#include "PageArea.h"
#include "AnswerBar.h"
#include "InfoPanel.h"

#include "htmlview/HtmlView.h"
#include "questionnaire/NodeText.h"
#include "questionnaire/Schema.h"

#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>

namespace etikora {

namespace {

// The field keeps its lines apart by "\n"; the file by CR LF.
QString toEditorText(const QString &value)
{
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString fromEditorText(const QString &text)
{
    QString value = text;
    value.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return value;
}

} // namespace

PageArea::PageArea(QAction *yes, QAction *no, QAction *notApplicable, QAction *next,
    QAction *withdraw, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageArea"));
    setMinimumWidth(60);
    setAutoFillBackground(true);

    m_pageView = new HtmlView(this);
    m_pageView->setObjectName(QStringLiteral("pageView"));
    m_pageView->move(-2, -2);
    m_infoPanel = new InfoPanel(QStringLiteral("info"), this);
    m_infoPanel->hide();
    m_notePanel = new InfoPanel(QStringLiteral("note"), this);
    m_notePanel->hide();
    m_notePanel->label()->setText(QStringLiteral("Uwagi sprawdzającego:"));
    noteEdit()->setToolTip(QStringLiteral("Własne uwagi do tego pytania, np. „zmierzono 0,8 mm”; "
                                          "trafiają do podsumowania i raportu"));
    m_answerBar = new AnswerBar(yes, no, notApplicable, next, withdraw, this);
    connect(m_infoPanel->editor(), &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            Q_EMIT infoEdited(fromEditorText(infoEdit()->toPlainText()));
    });
    connect(m_notePanel->editor(), &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            Q_EMIT noteEdited(fromEditorText(noteEdit()->toPlainText()));
    });
}

QLabel *PageArea::infoLabel() const
{
    return m_infoPanel->label();
}

QPlainTextEdit *PageArea::infoEdit() const
{
    return m_infoPanel->editor();
}

QPlainTextEdit *PageArea::noteEdit() const
{
    return m_notePanel->editor();
}

void PageArea::setAnswerBarVisible(bool visible)
{
    m_answerBar->setVisible(visible);
    layoutChildren();
}

void PageArea::showPanelsFor(const XmlNode &item)
{
    // The panels are filled first and the area is laid out once: the view
    // keeps its size from one question to the next, so that the engine has
    // no new size to lay the page out and draw it for.
    InfoPanel *shown = nullptr;
    const QString name = item ? item.nodeName() : QString();
    if (name == Schema::kGroup) {
        const QString infoName = item.attributeText(Schema::kInfoName);
        if (!infoName.isEmpty()) {
            fill(m_infoPanel, infoName + QLatin1Char(':'), item.attributeText(Schema::kInfoValue));
            shown = m_infoPanel;
        }
    } else if (name == Schema::kQuestion) {
        fill(m_notePanel, QString(), noteText(item));
        shown = m_notePanel;
    }
    m_infoPanel->setVisible(shown == m_infoPanel);
    m_notePanel->setVisible(shown == m_notePanel);
    layoutChildren();
}

void PageArea::fill(InfoPanel *panel, const QString &label, const QString &value)
{
    m_filling = true;
    panel->editor()->setPlainText(toEditorText(value));
    m_filling = false;
    if (!label.isEmpty())
        panel->label()->setText(label);
}

void PageArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

int PageArea::notePanelHeight() const
{
    // A few lines of the editor under the label, and no more than a third of
    // the area.
    const QMargins margins = m_notePanel->layout()->contentsMargins();
    const int lines = noteEdit()->fontMetrics().lineSpacing() * 3;
    const int wanted = margins.top() + margins.bottom() + m_notePanel->label()->sizeHint().height()
        + lines + 2 * noteEdit()->frameWidth() + 8;
    return qMin(wanted, height() / 3);
}

void PageArea::layoutChildren()
{
    const int barHeight = m_answerBar->isVisibleTo(this) ? m_answerBar->height() : 0;
    // A panel stands over the lower part of the page area (the information
    // panel over its lower half); the view ends where the panel begins, so
    // that the end of a long text can still be scrolled into sight.
    InfoPanel *panel = m_infoPanel->isVisibleTo(this) ? m_infoPanel
        : m_notePanel->isVisibleTo(this)              ? m_notePanel
                                                      : nullptr;
    const int panelHeight = panel == m_infoPanel ? height() / 2 : (panel ? notePanelHeight() : 0);
    m_pageView->setGeometry(-2, -2, width() + 4, height() + 4 - barHeight - panelHeight);
    m_answerBar->setGeometry(0, height() - m_answerBar->height(), width(), m_answerBar->height());
    // The panels and the bar were made after the view and so stand over it;
    // raising them again would draw them again.
    if (panel)
        panel->setGeometry(0, height() - barHeight - panelHeight, width(), panelHeight);
}

} // namespace etikora
