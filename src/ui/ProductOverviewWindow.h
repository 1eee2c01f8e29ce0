#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QTableView;

namespace etikora {

class ProductOverviewFilter;
class ProductOverviewModel;
class ProductOverviewScan;
class UserDialogs;

// Plik › Przegląd produktów: every product of a folder (and its subfolders)
// in a table with its verdict, read in the background, sortable and
// filterable; a product opens in the main window, the selected products'
// reports go to a folder as PDF, the table to a CSV file. The folder, the
// subfolders choice and the columns are kept in the settings.
class ProductOverviewWindow : public QWidget
{
    Q_OBJECT

public:
    ProductOverviewWindow(
        UserDialogs *dialogs, QSettings *settings, const QString &appDir, QWidget *parent);
    ~ProductOverviewWindow() override;

    // Shows the window; the first time it reads the remembered folder, or
    // asks for one.
    void showOverview();
    // Reads folder into the table.
    void setFolder(const QString &folder);

    ProductOverviewModel *model() const { return m_model; }

Q_SIGNALS:
    // The user asked to open the product at path in the main window.
    void openRequested(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseFolder();
    void openCurrent();
    void writeReports();
    void exportCsv();
    void showProgress(int done, int total);
    QStringList selectedPaths() const;

    UserDialogs *m_dialogs = nullptr;
    QSettings *m_settings = nullptr;
    QString m_appDir;
    ProductOverviewModel *m_model = nullptr;
    ProductOverviewFilter *m_filter = nullptr;
    ProductOverviewScan *m_scan = nullptr;
    QString m_folder;
    QLabel *m_folderLabel = nullptr;
    QCheckBox *m_subfolders = nullptr;
    QLineEdit *m_text = nullptr;
    QComboBox *m_verdict = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_lastReportFolder;
};

} // namespace etikora
