#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>

namespace etikora {

// The overview as the window shows it: sorted by any column by its
// SortRole, narrowed to the rows whose file name or product name holds every
// word typed (letters of any case) and, when one is chosen, to one kind of
// verdict (ProductOverviewModel::VerdictRole).
class ProductOverviewFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ProductOverviewFilter(QObject *parent = nullptr);

    void setText(const QString &text);
    // -1 shows every verdict.
    void setVerdict(int verdictRole);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QStringList m_words;
    int m_verdict = -1;
};

} // namespace etikora
