#include "QtUserDialogs.h"

#include "base/AppError.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace etikora {

namespace {

const QString kTitle = QStringLiteral("Etikora");

// The file dialog for product files. Qt's own dialog adds the default suffix
// to every typed name without a dot, so a file whose name has none could not
// be opened by typing it, and it accepts a name in a folder that does not
// exist; the name is checked here before the dialog closes instead.
class ProductFileDialog final : public QFileDialog
{
public:
    ProductFileDialog(QWidget *parent, const FileDialogRequest &request, bool forSaving)
        : QFileDialog(parent)
        , m_forSaving(forSaving)
        , m_suffix(request.defaultSuffix)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::ReadOnly, false);
        setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Whether a typed name exists is decided in accept(), where the name
        // as written is tried before the one with the suffix; Qt's own check
        // of an existing file would only see the latter.
        setFileMode(QFileDialog::AnyFile);
        if (forSaving)
            setDefaultSuffix(request.defaultSuffix);
        setNameFilters(request.filters);
        setSizeGripEnabled(true);
        if (!request.folder.isEmpty())
            setDirectory(request.folder);
        if (!request.fileName.isEmpty()) {
            const QFileInfo offered(request.fileName);
            if (offered.isAbsolute())
                setDirectory(offered.absolutePath());
            selectFile(offered.fileName());
        }
    }

    // The file the user chose, once the dialog was accepted.
    QString chosenFile() const { return m_chosen; }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() != 1) {
            QFileDialog::accept();
            return;
        }
        const QString &file = files.constFirst();
        const QFileInfo info(file);
        if (info.isDir()) {
            // Qt's dialog goes into the folder.
            QFileDialog::accept();
            return;
        }
        if (m_forSaving) {
            if (!info.absoluteDir().exists()) {
                refuse(QStringLiteral("%1\nNie znaleziono folderu.\n"
                                      "Sprawdź, czy podano poprawną ścieżkę.")
                           .arg(QDir::toNativeSeparators(info.absolutePath())));
                return;
            }
            // Qt's dialog asks before replacing an existing file; the dialog
            // stays open when the user says no.
            m_chosen = file;
            QFileDialog::accept();
            return;
        }
        if (info.exists()) {
            choose(file);
        } else if (!m_suffix.isEmpty() && !info.fileName().contains(QLatin1Char('.'))
            && QFileInfo(file + QLatin1Char('.') + m_suffix).exists()) {
            choose(file + QLatin1Char('.') + m_suffix);
        } else {
            refuse(QStringLiteral("%1\nNie znaleziono pliku.\n"
                                  "Sprawdź, czy podano poprawną nazwę pliku.")
                       .arg(info.fileName()));
        }
    }

private:
    void choose(const QString &file)
    {
        m_chosen = file;
        // The file was found here, perhaps with the default suffix added;
        // QFileDialog's own accept would look again for the name as typed.
        QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
    }

    void refuse(const QString &text)
    {
        QMessageBox box(
            QMessageBox::Warning, windowTitle(), elideLongLines(text), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    bool m_forSaving;
    QString m_suffix;
    QString m_chosen;
};

QString runFileDialog(QWidget *parent, const FileDialogRequest &request, bool forSaving)
{
    ProductFileDialog dialog(parent, request, forSaving);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosenFile();
}

} // namespace
UserDialogs::Answer QtUserDialogs::askYesNoCancel(
    QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, elideLongLines(text),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

int QtUserDialogs::choose(const QString &text, const QStringList &buttons, QWidget *parent)
{
    QMessageBox box(
        QMessageBox::Question, kTitle, elideLongLines(text), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QPushButton *> added;
    for (const QString &label : buttons)
        added.append(box.addButton(label, QMessageBox::ActionRole));
    if (added.isEmpty())
        return -1;
    box.setDefaultButton(added.constFirst());
    box.setEscapeButton(added.constLast());
    box.exec();
    const qsizetype chosen = added.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return chosen < 0 ? int(added.size() - 1) : int(chosen);
}

void QtUserDialogs::showMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, kTitle, elideLongLines(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtUserDialogs::showError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, kTitle, elideLongLines(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtUserDialogs::chooseFileToOpen(QWidget *parent, const FileDialogRequest &request)
{
    return runFileDialog(parent, request, false);
}

QString QtUserDialogs::chooseFileToSave(QWidget *parent, const FileDialogRequest &request)
{
    return runFileDialog(parent, request, true);
}

QString QtUserDialogs::chooseFolder(QWidget *parent, const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

bool QtUserDialogs::choosePrinter(QWidget *parent, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace etikora
