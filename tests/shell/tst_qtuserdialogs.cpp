#include "shell/QtUserDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

// The message boxes show their text as written: a file name or a line quoted
// from a product file may hold anything, markup included.
class QtUserDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageBoxesShowMarkupAsWritten_data();
    void messageBoxesShowMarkupAsWritten();
};

void QtUserDialogsTest::messageBoxesShowMarkupAsWritten_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("question") << 0;
    QTest::newRow("message") << 1;
    QTest::newRow("error") << 2;
}

void QtUserDialogsTest::messageBoxesShowMarkupAsWritten()
{
    QFETCH(int, kind);
    const QString text = QStringLiteral("<b>Zapisać</b> zmiany w <img src='/etc/hosts'>ser.etk?");

    QString shownText;
    Qt::TextFormat shownFormat = Qt::AutoText;
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            shownText = label->text();
            shownFormat = label->textFormat();
        }
        box->reject();
    });

    QtUserDialogs dialogs;
    if (kind == 0)
        dialogs.askYesNoCancel(nullptr, QStringLiteral("Etikora"), text);
    else if (kind == 1)
        dialogs.showMessage(nullptr, text);
    else
        dialogs.showError(nullptr, text);

    QVERIFY(seen);
    QCOMPARE(shownText, text);
    QCOMPARE(shownFormat, Qt::PlainText);
}

QTEST_MAIN(QtUserDialogsTest)
#include "tst_qtuserdialogs.moc"
