#include "WindowTestSupport.h"

#include <QProcess>

using namespace etikora;

void addNavigationRows()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("the empty document does nothing")
        << QStringLiteral("about:blank") << QStringList();
    QTest::newRow("a web address opens in the browser, the page stays")
        << QStringLiteral("http://www.example.com/etykiety?a=1")
        << QStringList { QStringLiteral("http://www.example.com/etykiety?a=1") };
    QTest::newRow("a footnote link does nothing")
        << QStringLiteral("about:blank#P1") << QStringList();
    QTest::newRow("a bare fragment does nothing") << QStringLiteral("#P1") << QStringList();
    QTest::newRow("a document link does nothing")
        << QStringLiteral("about:blank#D:rozporzadzenie.pdf") << QStringList();
    QTest::newRow("a web address with a fragment does nothing")
        << QStringLiteral("http://www.example.com/#top") << QStringList();
    QTest::newRow("a secure web address does nothing")
        << QStringLiteral("https://www.example.com/") << QStringList();
    QTest::newRow("a local file does nothing")
        << QStringLiteral("file:///tmp/skrypt.sh") << QStringList();
}

Page sampleHead()
{
    Page head;
    head.lines = QStringList { QStringLiteral("<!DOCTYPE html>"), QStringLiteral("<html>"),
        QStringLiteral("<head><meta charset='utf-8'></head>") };
    head.encoding = TextEncoding::Utf8;
    return head;
}

QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
