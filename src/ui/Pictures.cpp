#include "Pictures.h"
#include "Style.h"

namespace etikora {

QPixmap listImage(const QString &list, int index)
{
    QPixmap pixmap(QStringLiteral(":/images/%1/%2.png").arg(list).arg(index));
    if (!pixmap.isNull())
        return pixmap;
    pixmap = QPixmap(16, 16);
    pixmap.fill(Style::missingPictureColor(list == QLatin1String("toolbar-disabled")));
    return pixmap;
}

QIcon commandIcon(int index)
{
    QIcon icon;
    icon.addPixmap(listImage(QStringLiteral("toolbar"), index), QIcon::Normal);
    icon.addPixmap(listImage(QStringLiteral("toolbar-disabled"), index), QIcon::Disabled);
    return icon;
}

QIcon markIcon(OutlineMark mark)
{
    // The outline list: 0 the open mark, 1 the tick, 2 the cross.
    static const QIcon icons[3] = {
        QIcon(listImage(QStringLiteral("outline"), 0)),
        QIcon(listImage(QStringLiteral("outline"), 1)),
        QIcon(listImage(QStringLiteral("outline"), 2)),
    };
    return icons[int(mark)];
}

} // namespace etikora
