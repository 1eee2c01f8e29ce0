#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace etikora {

// What a file dialog is asked to do.
struct FileDialogRequest
{
    QString defaultSuffix; // added when the user types a name without one
    QStringList filters; // "Name (*.ext)" entries, the first chosen at start
    QString fileName; // offered name (may hold a folder)
    QString folder; // where the dialog starts when fileName names no folder
};

// Message boxes and file dialogs, behind an interface so that tests can answer
// them and see what was asked.
class UserDialogs
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserDialogs() = default;

    // A question with Yes, No and Cancel (Yes the default, Esc is Cancel).
    virtual Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text) = 0;
    // A question with buttons of its own, captioned "Etikora": the index
    // of the chosen button. The first is the default; Esc chooses the last.
    virtual int choose(const QString &text, const QStringList &buttons, QWidget *parent) = 0;
    // A plain message box with an OK button, captioned "Etikora".
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    // The error box: error icon, OK button, caption "Etikora".
    virtual void showError(QWidget *parent, const QString &text) = 0;
    // The chosen existing file, or empty when cancelled.
    virtual QString chooseFileToOpen(QWidget *parent, const FileDialogRequest &request) = 0;
    // The chosen file to write (replacing asked for), or empty when cancelled.
    virtual QString chooseFileToSave(QWidget *parent, const FileDialogRequest &request) = 0;
    // The chosen existing folder, starting at start, or empty when cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &caption, const QString &start) = 0;
    // The platform's print dialog for printer; false when cancelled.
    virtual bool choosePrinter(QWidget *parent, QPrinter *printer) = 0;
};

} // namespace etikora
