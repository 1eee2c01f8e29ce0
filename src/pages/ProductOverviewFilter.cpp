#include "ProductOverviewFilter.h"

#include "ProductOverviewModel.h"

namespace etikora {

ProductOverviewFilter::ProductOverviewFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(ProductOverviewModel::SortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortLocaleAware(true);
}

void ProductOverviewFilter::setText(const QString &text)
{
    m_words = text.split(u' ', Qt::SkipEmptyParts);
    invalidateRowsFilter();
}

void ProductOverviewFilter::setVerdict(int verdictRole)
{
    m_verdict = verdictRole;
    invalidateRowsFilter();
}

bool ProductOverviewFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *model = sourceModel();
    if (m_verdict >= 0
        && model->index(sourceRow, 0, sourceParent).data(ProductOverviewModel::VerdictRole).toInt()
            != m_verdict)
        return false;
    const QString file
        = model->index(sourceRow, ProductOverviewModel::FileColumn, sourceParent).data().toString();
    const QString name
        = model->index(sourceRow, ProductOverviewModel::NameColumn, sourceParent).data().toString();
    for (const QString &word : m_words) {
        if (!file.contains(word, Qt::CaseInsensitive) && !name.contains(word, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace etikora
