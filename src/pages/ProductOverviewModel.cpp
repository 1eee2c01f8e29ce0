#include "ProductOverviewModel.h"

#include "Report.h"

namespace etikora {

namespace {

QString verdictCell(const ProductOverviewRow &row)
{
    return row.error.isEmpty() ? verdictText(verdictOf(row.counts))
                               : QStringLiteral("BŁĄD ODCZYTU: ") + row.error;
}

QString csvField(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n')
        && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QLatin1StringView("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

ProductOverviewModel::ProductOverviewModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

int ProductOverviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ProductOverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProductOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case FileColumn:
        return QStringLiteral("Plik");
    case NameColumn:
        return QStringLiteral("Produkt");
    case EditionColumn:
        return QStringLiteral("Wydanie");
    case AnsweredColumn:
        return QStringLiteral("Odpowiedzi");
    case NonCompliantColumn:
        return QStringLiteral("NIE");
    case NotApplicableColumn:
        return QStringLiteral("N/D");
    case VerdictColumn:
        return QStringLiteral("Werdykt");
    case SavedColumn:
        return QStringLiteral("Zapisano");
    case ArtworkColumn:
        return QStringLiteral("Projekt etykiety");
    default:
        return QVariant();
    }
}

QVariant ProductOverviewModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const ProductOverviewRow &row = m_rows[size_t(index.row())];
    const bool read = row.error.isEmpty();
    if (role == PathRole)
        return row.path;
    if (role == VerdictRole)
        return read ? int(verdictOf(row.counts).kind) : kUnreadable;
    if (role == Qt::ToolTipRole)
        return read ? row.path : row.path + u'\n' + row.error;
    if (role != Qt::DisplayRole && role != SortRole)
        return QVariant();
    const bool sorting = role == SortRole;
    // A file that was not read has no counts; it sorts below every count.
    const auto count = [&](int value) {
        if (!read)
            return sorting ? QVariant(-1) : QVariant(QString());
        return sorting ? QVariant(value) : QVariant(QString::number(value));
    };
    switch (index.column()) {
    case FileColumn:
        return row.path.section(u'/', -1);
    case NameColumn:
        return row.name;
    case EditionColumn:
        return row.edition;
    case AnsweredColumn:
        if (read && !sorting)
            return QStringLiteral("%1 z %2").arg(row.counts.answered).arg(row.counts.total);
        return count(row.counts.answered);
    case NonCompliantColumn:
        return count(row.counts.nonCompliant);
    case NotApplicableColumn:
        return count(row.counts.notApplicable);
    case VerdictColumn:
        return verdictCell(row);
    case SavedColumn:
        if (sorting)
            return row.lastSaved;
        return row.lastSaved.isValid() ? row.lastSaved.toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                       : QString();
    case ArtworkColumn:
        if (!read)
            return QString();
        return row.hasArtwork ? QStringLiteral("tak") : QStringLiteral("nie");
    default:
        return QVariant();
    }
}

void ProductOverviewModel::setRow(const ProductOverviewRow &row)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].path == row.path) {
            m_rows[i] = row;
            Q_EMIT dataChanged(index(int(i), 0), index(int(i), ColumnCount - 1));
            return;
        }
    }
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.push_back(row);
    endInsertRows();
}

void ProductOverviewModel::retainOnly(const QSet<QString> &paths)
{
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (paths.contains(m_rows[size_t(i)].path))
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.erase(m_rows.begin() + i);
        endRemoveRows();
    }
}

void ProductOverviewModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QByteArray tableCsv(const QAbstractItemModel &model)
{
    QString text;
    const auto addLine = [&text](const QStringList &fields) {
        QStringList quoted;
        for (const QString &field : fields)
            quoted.append(csvField(field));
        text += quoted.join(u';') + QStringLiteral("\r\n");
    };
    QStringList header;
    for (int column = 0; column < model.columnCount(); ++column)
        header.append(model.headerData(column, Qt::Horizontal).toString());
    addLine(header);
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < model.columnCount(); ++column)
            fields.append(model.index(row, column).data().toString());
        addLine(fields);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace etikora
