#pragma once

#include "questionnaire/ProductOverviewReader.h"

#include <QAbstractTableModel>
#include <QSet>

#include <vector>

namespace etikora {

// The overview of a folder's products as a table, one row a file, in the
// order the rows arrived. The display text of every cell is what the window
// shows and the CSV holds; SortRole gives each column's value for sorting
// (numbers as numbers, times as times) and VerdictRole the kind of a row.
class ProductOverviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        FileColumn,
        NameColumn,
        EditionColumn,
        AnsweredColumn,
        NonCompliantColumn,
        NotApplicableColumn,
        VerdictColumn,
        SavedColumn,
        ArtworkColumn,
        ColumnCount
    };
    // What VerdictRole gives: Verdict::Kind as a number, or this for a file
    // that could not be read.
    static constexpr int kUnreadable = 3;
    enum Role { SortRole = Qt::UserRole, VerdictRole, PathRole };

    explicit ProductOverviewModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row of row.path takes the new content; a new path is appended.
    void setRow(const ProductOverviewRow &row);
    // Removes the rows whose path is not among paths.
    void retainOnly(const QSet<QString> &paths);
    void clear();
    const ProductOverviewRow &row(int index) const { return m_rows[size_t(index)]; }

private:
    std::vector<ProductOverviewRow> m_rows;
};

// The table as CSV for a spreadsheet: UTF-8 with a byte order mark, fields
// separated by semicolons, a field with a semicolon, a quote or a line break
// quoted (its quotes doubled), lines ended by CR LF; the header first, then
// the rows as the model orders them.
QByteArray tableCsv(const QAbstractItemModel &model);

} // namespace etikora
