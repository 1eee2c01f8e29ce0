#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace etikora {

class ProductSession;
class UserDialogs;

// "Drukuj raport..." and "Eksportuj raport do PDF...": the verification
// report of the open product, on the printer the user chooses in the print
// dialog or in a PDF file chosen in a Save dialog. Failures are reported in
// the error box.
class ReportCommands : public QObject
{
    Q_OBJECT

public:
    ReportCommands(
        ProductSession *session, UserDialogs *dialogs, const QString &appDir, QWidget *window);

    // Runs before a report is made: edits still held by controls go into
    // the document.
    void setCommitEdits(std::function<void()> commitEdits);

    void printReport();
    void exportReport();

private:
    QString reportHtml();

    ProductSession *m_session = nullptr;
    UserDialogs *m_dialogs = nullptr;
    QString m_appDir;
    QWidget *m_window = nullptr;
    std::function<void()> m_commitEdits;
    QString m_lastPdfName;
};

} // namespace etikora
