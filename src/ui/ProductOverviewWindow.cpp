#include "ProductOverviewWindow.h"

#include "base/AppError.h"
#include "htmlview/ReportPrinter.h"
#include "pages/ProductOverviewFilter.h"
#include "pages/ProductOverviewModel.h"
#include "pages/ProductOverviewScan.h"
#include "pages/Report.h"
#include "questionnaire/ProductSession.h"
#include "services/UserDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

namespace etikora {

namespace {

const QString kFolderKey = QStringLiteral("przeglad/folder");
const QString kSubfoldersKey = QStringLiteral("przeglad/podfoldery");
const QString kColumnsKey = QStringLiteral("przeglad/kolumny");
const QString kGeometryKey = QStringLiteral("przeglad/okno");

// Enter on a row opens it, as a double click does.
class OverviewTable : public QTableView
{
public:
    using QTableView::QTableView;
    std::function<void()> activated;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && activated) {
            activated();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

ProductOverviewWindow::ProductOverviewWindow(
    UserDialogs *dialogs, QSettings *settings, const QString &appDir, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_dialogs(dialogs)
    , m_settings(settings)
    , m_appDir(appDir)
    , m_model(new ProductOverviewModel(this))
    , m_filter(new ProductOverviewFilter(this))
    , m_scan(new ProductOverviewScan(m_model, this))
{
    setObjectName(QStringLiteral("productOverviewWindow"));
    setWindowTitle(QStringLiteral("Przegląd produktów – Etikora"));
    resize(1000, 560);
    m_filter->setSourceModel(m_model);

    auto *choose = new QPushButton(QStringLiteral("&Folder..."), this);
    m_folderLabel = new QLabel(this);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_subfolders = new QCheckBox(QStringLiteral("Z &podfolderami"), this);
    m_subfolders->setObjectName(QStringLiteral("subfolders"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("overviewText"));
    m_text->setPlaceholderText(QStringLiteral("Szukaj w nazwach plików i produktów…"));
    m_text->setClearButtonEnabled(true);
    m_verdict = new QComboBox(this);
    m_verdict->setObjectName(QStringLiteral("overviewVerdict"));
    m_verdict->addItem(QStringLiteral("Wszystkie werdykty"), -1);
    m_verdict->addItem(QStringLiteral("Weryfikacja niepełna"), int(Verdict::Kind::Incomplete));
    m_verdict->addItem(
        QStringLiteral("Stwierdzono niezgodności"), int(Verdict::Kind::NonCompliant));
    m_verdict->addItem(
        QStringLiteral("Nie stwierdzono niezgodności"), int(Verdict::Kind::Compliant));
    m_verdict->addItem(QStringLiteral("Błąd odczytu"), ProductOverviewModel::kUnreadable);

    auto *table = new OverviewTable(this);
    table->activated = [this] { openCurrent(); };
    m_table = table;
    m_table->setObjectName(QStringLiteral("overviewTable"));
    m_table->setModel(m_filter);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(ProductOverviewModel::FileColumn, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->setWordWrap(false);
    const QList<int> widths { 150, 190, 65, 90, 45, 45, 440, 125, 115 };
    for (int column = 0; column < widths.size(); ++column)
        m_table->setColumnWidth(column, widths.at(column));

    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("overviewProgress"));
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("overviewCancel"));
    m_cancel->setEnabled(false);
    auto *reports = new QPushButton(QStringLiteral("&Raporty do PDF..."), this);
    reports->setObjectName(QStringLiteral("overviewReports"));
    auto *csv = new QPushButton(QStringLiteral("&Eksportuj tabelę do CSV..."), this);
    csv->setObjectName(QStringLiteral("overviewCsv"));

    auto *top = new QHBoxLayout;
    top->addWidget(choose);
    top->addWidget(m_folderLabel, 1);
    top->addWidget(m_subfolders);
    auto *filters = new QHBoxLayout;
    filters->addWidget(m_text, 1);
    filters->addWidget(m_verdict);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_cancel);
    bottom->addSpacing(12);
    bottom->addWidget(reports);
    bottom->addWidget(csv);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);

    if (m_settings) {
        m_subfolders->setChecked(m_settings->value(kSubfoldersKey, true).toBool());
        m_table->horizontalHeader()->restoreState(m_settings->value(kColumnsKey).toByteArray());
        restoreGeometry(m_settings->value(kGeometryKey).toByteArray());
    } else {
        m_subfolders->setChecked(true);
    }

    connect(choose, &QPushButton::clicked, this, &ProductOverviewWindow::chooseFolder);
    connect(m_subfolders, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_settings)
            m_settings->setValue(kSubfoldersKey, checked);
        if (!m_folder.isEmpty())
            m_scan->setFolder(m_folder, checked);
    });
    connect(m_text, &QLineEdit::textChanged, m_filter, &ProductOverviewFilter::setText);
    connect(m_verdict, &QComboBox::currentIndexChanged, this,
        [this] { m_filter->setVerdict(m_verdict->currentData().toInt()); });
    connect(m_table, &QAbstractItemView::doubleClicked, this, &ProductOverviewWindow::openCurrent);
    connect(m_cancel, &QPushButton::clicked, m_scan, &ProductOverviewScan::cancel);
    connect(reports, &QPushButton::clicked, this, &ProductOverviewWindow::writeReports);
    connect(csv, &QPushButton::clicked, this, &ProductOverviewWindow::exportCsv);
    connect(m_scan, &ProductOverviewScan::progress, this, &ProductOverviewWindow::showProgress);
    connect(m_scan, &ProductOverviewScan::finished, this, [this](bool cancelled) {
        m_cancel->setEnabled(false);
        m_progress->setText(
            (cancelled ? QStringLiteral("Przerwano: %1 produktów") : QStringLiteral("Produkty: %1"))
                .arg(m_model->rowCount()));
    });
}

ProductOverviewWindow::~ProductOverviewWindow() = default;

void ProductOverviewWindow::showOverview()
{
    show();
    raise();
    activateWindow();
    if (!m_folder.isEmpty()) {
        m_scan->rescan();
        return;
    }
    const QString remembered = m_settings ? m_settings->value(kFolderKey).toString() : QString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        setFolder(remembered);
    else
        chooseFolder();
}

void ProductOverviewWindow::setFolder(const QString &folder)
{
    m_folder = QFileInfo(folder).absoluteFilePath();
    m_folderLabel->setText(QDir::toNativeSeparators(m_folder));
    if (m_settings)
        m_settings->setValue(kFolderKey, m_folder);
    m_cancel->setEnabled(true);
    m_scan->setFolder(m_folder, m_subfolders->isChecked());
}

void ProductOverviewWindow::chooseFolder()
{
    const QString folder = m_dialogs->chooseFolder(this, QStringLiteral("Folder z produktami"),
        m_folder.isEmpty() ? QDir::homePath() : m_folder);
    if (!folder.isEmpty())
        setFolder(folder);
}

void ProductOverviewWindow::showProgress(int done, int total)
{
    m_cancel->setEnabled(true);
    m_progress->setText(total < 0 ? QStringLiteral("Wyszukiwanie produktów…")
                                  : QStringLiteral("Wczytano %1 z %2…").arg(done).arg(total));
}

void ProductOverviewWindow::closeEvent(QCloseEvent *event)
{
    m_scan->cancel();
    if (m_settings) {
        m_settings->setValue(kColumnsKey, m_table->horizontalHeader()->saveState());
        m_settings->setValue(kGeometryKey, saveGeometry());
    }
    QWidget::closeEvent(event);
}

QStringList ProductOverviewWindow::selectedPaths() const
{
    QStringList paths;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        paths.append(index.data(ProductOverviewModel::PathRole).toString());
    return paths;
}

void ProductOverviewWindow::openCurrent()
{
    const QModelIndex current = m_table->currentIndex();
    if (current.isValid())
        Q_EMIT openRequested(current.data(ProductOverviewModel::PathRole).toString());
}

void ProductOverviewWindow::writeReports()
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty()) {
        m_dialogs->showMessage(this,
            QStringLiteral("Zaznacz w tabeli produkty, których raporty "
                           "mają zostać zapisane."));
        return;
    }
    const QString folder = m_dialogs->chooseFolder(this, QStringLiteral("Folder raportów"),
        m_lastReportFolder.isEmpty() ? m_folder : m_lastReportFolder);
    if (folder.isEmpty())
        return;
    m_lastReportFolder = folder;
    QProgressDialog progress(QStringLiteral("Zapisywanie raportów…"), QStringLiteral("Anuluj"), 0,
        int(paths.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QStringList failed;
    int written = 0;
    int index = 0;
    for (; index < paths.size() && !progress.wasCanceled(); ++index) {
        progress.setValue(index);
        const QString &path = paths.at(index);
        const QString name = QFileInfo(path).fileName();
        ProductSession product;
        QString error;
        if (!product.open(path)) {
            failed.append(
                QStringLiteral("%1 – %2").arg(name, product.errorString().section(u'\n', 0, 0)));
            continue;
        }
        try {
            const ReportContent report = buildProductReport(
                product.rootElement(), path, QDateTime::currentDateTime(), m_appDir);
            const QString pdf = QDir(folder).filePath(
                QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
            if (writeReportPdf(report, pdf, path, &error))
                ++written;
            else
                failed.append(QStringLiteral("%1 – %2").arg(name, error));
        } catch (const std::exception &problem) {
            failed.append(QStringLiteral("%1 – %2").arg(name, exceptionMessage(problem)));
        }
    }
    progress.setValue(int(paths.size()));
    QString summary = QStringLiteral("Zapisano raporty: %1 z %2 w folderze %3.")
                          .arg(written)
                          .arg(paths.size())
                          .arg(QDir::toNativeSeparators(folder));
    if (index < paths.size())
        summary += QStringLiteral("\nPrzerwano przed %1 produktami.").arg(paths.size() - index);
    if (!failed.isEmpty())
        summary += QStringLiteral("\nNie zapisano:\n• ") + failed.join(QStringLiteral("\n• "));
    m_dialogs->showMessage(this, summary);
}

void ProductOverviewWindow::exportCsv()
{
    FileDialogRequest request;
    request.defaultSuffix = QStringLiteral("csv");
    request.filters = QStringList { QStringLiteral("Tabela CSV (*.csv)") };
    request.fileName = QStringLiteral("przeglad-produktow.csv");
    request.folder = m_folder;
    const QString path = m_dialogs->chooseFileToSave(this, request);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    const QByteArray csv = tableCsv(*m_filter);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit())
        m_dialogs->showError(this,
            QStringLiteral("Nie można zapisać pliku „%1”: %2")
                .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace etikora
