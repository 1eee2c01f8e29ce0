#pragma once

#include "services/UserDialogs.h"

namespace etikora {

// The real message boxes and file dialogs. Qt's own (translated) dialogs are
// used, so that their buttons and captions appear in Polish everywhere.
class QtUserDialogs final : public UserDialogs
{
public:
    Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text) override;
    int choose(const QString &text, const QStringList &buttons, QWidget *parent) override;
    void showMessage(QWidget *parent, const QString &text) override;
    void showError(QWidget *parent, const QString &text) override;
    QString chooseFileToOpen(QWidget *parent, const FileDialogRequest &request) override;
    QString chooseFileToSave(QWidget *parent, const FileDialogRequest &request) override;
    QString chooseFolder(QWidget *parent, const QString &caption, const QString &start) override;
    bool choosePrinter(QWidget *parent, QPrinter *printer) override;
};

} // namespace etikora
