#include "LabelPins.h"

#include "Schema.h"

#include <cmath>

namespace etikora {

namespace {

QList<XmlNode> pinElements(const XmlNode &question)
{
    QList<XmlNode> pins;
    for (XmlNode child = question.firstChild(); child; child = child.nextSibling()) {
        if (child.isElementNamed(Schema::kPin))
            pins.append(child);
    }
    return pins;
}

std::optional<LabelPin> pinOf(const XmlNode &element)
{
    bool pageOk = false;
    bool xOk = false;
    bool yOk = false;
    const int page = element.attributeText(Schema::kPinPage).toInt(&pageOk);
    const double x = element.attributeText(Schema::kPinX).toDouble(&xOk);
    const double y = element.attributeText(Schema::kPinY).toDouble(&yOk);
    if (!pageOk || !xOk || !yOk || page < 0 || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return LabelPin { page, QPointF(x, y) };
}

void writePin(XmlNode element, const LabelPin &pin)
{
    element.setAttribute(Schema::kPinPage, QString::number(pin.page));
    element.setAttribute(Schema::kPinX, QString::number(pin.at.x(), 'f', 2));
    element.setAttribute(Schema::kPinY, QString::number(pin.at.y(), 'f', 2));
}

// The element of the index-th readable pin.
XmlNode pinElement(const XmlNode &question, int index)
{
    int readable = 0;
    for (const XmlNode &element : pinElements(question)) {
        if (!pinOf(element))
            continue;
        if (readable++ == index)
            return element;
    }
    return {};
}

} // namespace

QList<LabelPin> readPins(const XmlNode &question)
{
    QList<LabelPin> pins;
    for (const XmlNode &element : pinElements(question)) {
        if (const std::optional<LabelPin> pin = pinOf(element))
            pins.append(*pin);
    }
    return pins;
}

void addPin(XmlNode question, const LabelPin &pin)
{
    writePin(question.appendChildElement(Schema::kPin), pin);
}

void movePin(XmlNode question, int index, const LabelPin &pin)
{
    if (XmlNode element = pinElement(question, index))
        writePin(element, pin);
}

void removePin(XmlNode question, int index)
{
    if (XmlNode element = pinElement(question, index))
        element.removeFromDocument();
}

QList<NumberedPin> numberedPins(const OutlineIndex &outline)
{
    QList<NumberedPin> numbered;
    for (int g = 0; g < outline.groupCount(); ++g) {
        for (int q = 0; q < outline.questionCount(g); ++q) {
            const QList<LabelPin> pins = readPins(outline.questionElement(g, q));
            for (int i = 0; i < pins.size(); ++i)
                numbered.append({ int(numbered.size()) + 1, { g, q }, i, pins[i] });
        }
    }
    return numbered;
}

void removeAllPins(const OutlineIndex &outline)
{
    for (int g = 0; g < outline.groupCount(); ++g) {
        for (int q = 0; q < outline.questionCount(g); ++q) {
            for (XmlNode element : pinElements(outline.questionElement(g, q)))
                element.removeFromDocument();
        }
    }
}

} // namespace etikora
