#pragma once

#include <QColor>
#include <QString>

namespace etikora {

// The colours and gradients of the windows, kept in one place.
namespace Style {

// The thin frame around the outline and the page, and the line of the
// product information window.
inline QColor frameColor()
{
    return QColor(127, 157, 185);
}

// The outline's selected item while the outline has the keyboard focus, and
// while it has not.
inline QColor outlineSelectionColor(bool outlineHasFocus)
{
    return outlineHasFocus ? QColor(166, 202, 240) : QColor(204, 204, 204);
}

// A placeholder for a picture that is missing: the frame's colour, or grey
// for a disabled command.
inline QColor missingPictureColor(bool disabled)
{
    return disabled ? QColor(200, 200, 200) : frameColor();
}

inline QString toolBarStyleSheet()
{
    return QStringLiteral(
        "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f4f4, "
        "stop:1 silver); border: none; spacing: 0px; }"
        "QToolButton#documentsButton::menu-indicator { image: none; width: 0px; }");
}

inline QString splitterStyleSheet()
{
    return QStringLiteral(
        "QSplitter::handle { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, "
        "stop:1 silver); margin: 1px 0px; }"
        "QSplitter::handle:hover { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
        "stop:0 white, stop:1 gray); }");
}

// The gradient of the panels under the page, for the widget of that object
// name.
inline QString panelGradientStyle(const QString &objectName)
{
    return QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                          "stop:0 rgb(234,232,227), stop:1 rgb(189,183,172)); }")
        .arg(objectName);
}

} // namespace Style

} // namespace etikora
