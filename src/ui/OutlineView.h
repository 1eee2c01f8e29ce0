#pragma once

#include <QTreeView>

namespace etikora {

// The outline of groups and questions: each item with its mark, the selected
// item on sky blue while the outline has the keyboard focus and on light
// grey otherwise, every text in black.
class OutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit OutlineView(QWidget *parent = nullptr);
};

} // namespace etikora
