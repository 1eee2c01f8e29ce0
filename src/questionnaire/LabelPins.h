#pragma once

#include "Outline.h"
#include "document/XmlNode.h"

#include <QList>
#include <QPointF>

namespace etikora {

// A place on the artwork tied to a question: the page (from 0) and the point
// in the artwork's own units (PDF points or image pixels) from the page's top
// left corner.
struct LabelPin
{
    int page = 0;
    QPointF at;
    bool operator==(const LabelPin &other) const = default;
};

// The question's pins in the order they were placed; a pin whose numbers
// cannot be read is skipped. Adds nothing.
QList<LabelPin> readPins(const XmlNode &question);
void addPin(XmlNode question, const LabelPin &pin);
// Moves the question's pin at index (in readPins' order) to pin.
void movePin(XmlNode question, int index, const LabelPin &pin);
void removePin(XmlNode question, int index);

// A pin with the number it shows: the pins are numbered from 1 through the
// product in outline order, so a number names one place in the record.
struct NumberedPin
{
    int number = 0;
    OutlinePosition question;
    int index = 0; // among the question's pins
    LabelPin pin;
};
QList<NumberedPin> numberedPins(const OutlineIndex &outline);

// Takes every pin out of the product.
void removeAllPins(const OutlineIndex &outline);

} // namespace etikora
