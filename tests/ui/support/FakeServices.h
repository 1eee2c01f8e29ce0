#pragma once

#include "services/HttpFetcher.h"
#include "services/ShellOpener.h"
#include "services/UserDialogs.h"

#include <QPrinter>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

using namespace etikora;

// Answers the main window's questions and dialogs from a script and records
// what was asked, so tests can drive the window without real dialogs.
class FakeDialogs final : public UserDialogs
{
public:
    struct Asked
    {
        QString caption;
        QString text;
    };

    // Answers given to successive questions; Cancel when the list runs out.
    QList<Answer> answers;
    // Buttons chosen in successive choose() questions, by index; the last
    // button (Esc) when the list runs out.
    QList<int> choices;
    // Files chosen in successive open and save dialogs; empty means cancel.
    QStringList filesToOpen;
    QStringList filesToSave;
    // Called while a save dialog is open, e.g. to check the offered name.
    std::function<void(const FileDialogRequest &)> onSaveDialog;

    QList<Asked> questions;
    struct Choice
    {
        QString text;
        QStringList buttons;
    };
    QList<Choice> choicesAsked;
    QStringList messages;
    QStringList errors;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;

    Answer askYesNoCancel(QWidget *, const QString &caption, const QString &text) override
    {
        questions.append({ caption, text });
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    int choose(const QString &text, const QStringList &buttons, QWidget *) override
    {
        choicesAsked.append({ text, buttons });
        return choices.isEmpty() ? int(buttons.size() - 1) : choices.takeFirst();
    }
    void showMessage(QWidget *, const QString &text) override { messages.append(text); }
    void showError(QWidget *, const QString &text) override { errors.append(text); }
    QString chooseFileToOpen(QWidget *, const FileDialogRequest &request) override
    {
        openRequests.append(request);
        return filesToOpen.isEmpty() ? QString() : filesToOpen.takeFirst();
    }
    QString chooseFileToSave(QWidget *, const FileDialogRequest &request) override
    {
        saveRequests.append(request);
        if (onSaveDialog)
            onSaveDialog(request);
        return filesToSave.isEmpty() ? QString() : filesToSave.takeFirst();
    }
    // Folders chosen in successive folder dialogs; empty means cancel.
    QStringList foldersToChoose;
    QStringList folderCaptions;
    QString chooseFolder(QWidget *, const QString &caption, const QString &) override
    {
        folderCaptions.append(caption);
        return foldersToChoose.isEmpty() ? QString() : foldersToChoose.takeFirst();
    }
    // Prints go to this PDF file; empty cancels the print dialog.
    QString printToFile;
    int printDialogs = 0;
    bool choosePrinter(QWidget *, QPrinter *printer) override;
};

inline bool FakeDialogs::choosePrinter(QWidget *, QPrinter *printer)
{
    ++printDialogs;
    if (printToFile.isEmpty())
        return false;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printToFile);
    return true;
}

// Records what would have been opened with the desktop.
class RecordingOpener final : public ShellOpener
{
public:
    QStringList opened;
    void open(const QString &target) override { opened.append(target); }
};

// Serves one canned body, or fails with a message.
class CannedFetcher final : public HttpFetcher
{
public:
    QByteArray body;
    QString failure;
    QList<QUrl> requested;

private:
    QByteArray fetch(const QUrl &url, RequestProgress *progress) override;
};
