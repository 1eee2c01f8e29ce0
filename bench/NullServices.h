#pragma once

#include "services/HttpFetcher.h"
#include "services/ShellOpener.h"
#include "services/UserDialogs.h"

#include <QStringList>

using namespace etikora;

// The main window's dialogs, desktop and network, answered without any
// window of their own so that nothing waits for a user while measuring.
class SilentDialogs final : public UserDialogs
{
public:
    QStringList messages;
    QStringList errors;

    Answer askYesNoCancel(QWidget *, const QString &, const QString &) override
    {
        return Answer::No;
    }
    // The last button: Esc, which leaves things as they are.
    int choose(const QString &, const QStringList &buttons, QWidget *) override
    {
        return int(buttons.size()) - 1;
    }
    void showMessage(QWidget *, const QString &text) override { messages.append(text); }
    void showError(QWidget *, const QString &text) override { errors.append(text); }
    QString chooseFileToOpen(QWidget *, const FileDialogRequest &) override { return {}; }
    QString chooseFileToSave(QWidget *, const FileDialogRequest &) override { return {}; }
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return {}; }
    bool choosePrinter(QWidget *, QPrinter *) override { return false; }
};

class NullOpener final : public ShellOpener
{
public:
    void open(const QString &) override { }
};

class NullFetcher final : public HttpFetcher
{
private:
    QByteArray fetch(const QUrl &, RequestProgress *) override { return {}; }
};
