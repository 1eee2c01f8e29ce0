#include "AnswerBar.h"
#include "Style.h"

#include "services/LayoutFont.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>

namespace etikora {

namespace {

// The buttons show their command's caption without the accelerator it has in
// the menu: a single "&" is dropped, a doubled one (a literal "&") is kept.
// Alt and a letter belong to the menu bar alone.
QString buttonCaption(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&')) {
            text += caption.at(i);
        } else if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
            text += QLatin1String("&&");
            ++i;
        }
    }
    return text;
}

} // namespace

AnswerBar::AnswerBar(QAction *tak, QAction *nie, QAction *dalej, QAction *wycofaj, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("answerBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(BarHeight);
    setStyleSheet(Style::panelGradientStyle(objectName())
        + QStringLiteral(
            "QPushButton { background: rgb(234,234,234); border: 1px solid rgb(97,97,97); "
            "border-radius: 2px; padding: 0px; }"
            "QPushButton:hover { background: white; }"
            "QPushButton:pressed, QPushButton:checked { background: qlineargradient(x1:0, "
            "y1:0, x2:0, y2:1, stop:0 rgb(162,162,162), stop:1 rgb(218,218,218)); }"
            "QPushButton:disabled { background: rgb(208,204,196); }"
            "QPushButton:checked:disabled { background: qlineargradient(x1:0, y1:0, x2:0, "
            "y2:1, stop:0 rgb(162,162,162), stop:1 rgb(218,218,218)); color: black; }"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 4, 20, 4);
    layout->setSpacing(0);
    m_yes = addButton(tak, "yesButton", 121, 16, true);
    m_no = addButton(nie, "noButton", 121, 16, true);
    m_next = addButton(dalej, "nextButton", 121, 16, false);
    // Dalej shows its arrow to the right of the caption.
    m_next->setLayoutDirection(Qt::RightToLeft);
    m_withdraw = addButton(wycofaj, "withdrawButton", 92, 11, false);
    layout->addWidget(m_yes);
    layout->addSpacing(4);
    layout->addWidget(m_no);
    layout->addSpacing(40);
    layout->addWidget(m_next);
    layout->addStretch(1);
    layout->addWidget(m_withdraw);
}

QPushButton *AnswerBar::addButton(
    QAction *action, const char *name, int width, int fontPixels, bool checkStyle)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, 31);
    button->setFont(layoutFont(fontPixels));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(checkStyle);
    const auto follow = [button, action] {
        button->setText(buttonCaption(action->text()));
        button->setIcon(action->icon());
        button->setEnabled(action->isEnabled());
    };
    follow();
    connect(action, &QAction::changed, button, follow);
    connect(button, &QPushButton::clicked, action, [button, action, checkStyle] {
        // The pressed state of TAK and NIE shows the answer, which the
        // command sets; a click alone must not toggle it.
        if (checkStyle)
            button->setChecked(!button->isChecked());
        action->trigger();
    });
    return button;
}

} // namespace etikora
