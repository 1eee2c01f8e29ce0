#pragma once

#include "questionnaire/OutlineModel.h"

#include <QIcon>
#include <QPixmap>

namespace etikora {

// The compiled-in pictures. A picture that is missing is replaced by a
// plain square of its size, so a window never lacks a button for it.

// Picture index of the list ("toolbar", "toolbar-disabled", "outline").
QPixmap listImage(const QString &list, int index);
// A command's picture with its disabled form.
QIcon commandIcon(int index);
// The outline's picture for a mark.
QIcon markIcon(OutlineMark mark);

} // namespace etikora
