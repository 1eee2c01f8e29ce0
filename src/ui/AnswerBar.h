#pragma once

#include <QWidget>

class QAction;
class QPushButton;

namespace etikora {

// The bar of answer buttons under the page: TAK and NIE, whose pressed state
// shows the question's answer, Dalej and the withdrawal. Each button follows
// its command's caption (without the menu's accelerator), image and enabled
// state and runs it when clicked.
class AnswerBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 39;

    AnswerBar(
        QAction *tak, QAction *nie, QAction *dalej, QAction *wycofaj, QWidget *parent = nullptr);

    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *withdrawButton() const { return m_withdraw; }

private:
    QPushButton *addButton(
        QAction *action, const char *name, int width, int fontPixels, bool checkStyle);

    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_withdraw = nullptr;
};

} // namespace etikora
