#include "OverviewCommand.h"

#include "pages/ProductOverviewModel.h"
#include "questionnaire/ProductOverviewReader.h"

#include <QFileInfo>

#include <cstdio>

namespace etikora {

int printOverviewCommand(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        std::fputs(qPrintable(QStringLiteral("Folder „%1” nie istnieje.\n").arg(folder)), stderr);
        return 1;
    }
    ProductOverviewModel model;
    for (const QString &path : productFilesIn(folder, true))
        model.setRow(readProductOverviewRow(path));
    const QByteArray csv = tableCsv(model);
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace etikora
