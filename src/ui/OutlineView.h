#pragma once

#include "questionnaire/Outline.h"

#include <QTreeView>

namespace etikora {

class OutlineModel;

// The outline of groups and questions: each item with its mark, the selected
// item on sky blue while the outline has the keyboard focus and on light
// grey otherwise, every text in black.
class OutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit OutlineView(OutlineModel *model, QWidget *parent = nullptr);

    OutlineModel *outlineModel() const { return m_model; }
    // The selected item's place; invalid (group -1) with none.
    OutlinePosition currentPosition() const;
    bool hasCurrent() const { return currentIndex().isValid(); }
    void select(const OutlinePosition &position);

private:
    OutlineModel *m_model = nullptr;
};

} // namespace etikora
