#include "NodeText.h"

#include "Schema.h"

namespace etikora {

QString nodeText(const XmlNode &element)
{
    if (element.isNull())
        return QString();
    if (element.isElementNamed(Schema::kGroup) || element.isElementNamed(Schema::kQuestion))
        return element.childText(Schema::kText).value_or(QString());
    return element.text();
}

QByteArrayView nodeTextUtf8(const XmlNode &element)
{
    if (element.isNull())
        return QByteArrayView();
    if (element.isElementNamed(Schema::kGroup) || element.isElementNamed(Schema::kQuestion))
        return element.firstChildElement(Schema::kText).utf8Text();
    return element.utf8Text();
}

QString remarkText(const XmlNode &question, const QString &answer)
{
    return nodeText(question.firstChildElement(Schema::kRemarkPrefix + answer));
}

void ensureRemarkElement(XmlNode question, const QString &answer)
{
    if (answer == Schema::kYes || answer == Schema::kNo || answer == Schema::kNotApplicable)
        question.ensureChildElement(Schema::kRemarkPrefix + answer);
}

QString noteText(const XmlNode &question)
{
    return nodeText(question.firstChildElement(Schema::kNote));
}

void setNoteText(XmlNode question, const QString &text)
{
    XmlNode note = question.firstChildElement(Schema::kNote);
    if (!note && text.isEmpty())
        return;
    if (!note)
        note = question.ensureChildElement(Schema::kNote);
    note.setText(text);
}

} // namespace etikora
