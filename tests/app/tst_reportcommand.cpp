#include "common/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") });
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class ReportCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheReportWithoutAWindow();
    void productThatDoesNotLoadFailsWithItsError();
    void pdfThatCannotBeWrittenFails();
    void wrongArgumentsFailWithTheUsage_data();
    void wrongArgumentsFailWithTheUsage();
    void restyledRemarkCannotHideTheVerdict();
    void hostileTargetsFailWithStatus3_data();
    void hostileTargetsFailWithStatus3();
    void productBeyondWhatCanBePrintedFailsWithStatus3();
    void qtReadsNoOptionAfterOurs();

private:
    QTemporaryDir m_dir;
};

void ReportCommandTest::writesTheReportWithoutAWindow()
{
    QFile shipped(QStringLiteral(ETIKORA_APP_DATA_DIR "/NewProduct.xml"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QByteArray product = shipped.readAll();
    // The first question answered NIE.
    product.replace(product.indexOf("Answer=\"\""), 9, "Answer=\"NO\"");
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("Miód lipowy.etk")), product));

    const ProgramRun run
        = runProgram({ QStringLiteral("--raport"), QStringLiteral("Miód lipowy.etk"),
                         QStringLiteral("raport.pdf") },
            m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.standardError));
    const QString text = pdfText(m_dir.filePath(QStringLiteral("raport.pdf")));
    for (const QString &part : { QStringLiteral("Raport weryfikacji etykiety"),
             QStringLiteral("Miód lipowy.etk"), QStringLiteral("Niezgodności: 1"),
             QStringLiteral("1.1. Czy produkt jest żywnością przeznaczoną"),
             QStringLiteral("Odpowiedź NIE oznacza, że produkt leży poza zakresem"),
             QStringLiteral("brak odpowiedzi") })
        QVERIFY2(text.contains(part), qPrintable(part));
}

void ReportCommandTest::productThatDoesNotLoadFailsWithItsError()
{
    QVERIFY(
        writeFile(m_dir.filePath(QStringLiteral("zepsuty.etk")), "<Produkt><Group>\n</Produkt>"));
    const ProgramRun run = runProgram({ QStringLiteral("--raport"), QStringLiteral("zepsuty.etk"),
                                          QStringLiteral("zepsuty.pdf") },
        m_dir.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.standardError.contains(QStringLiteral("Line: 2")), qPrintable(run.standardError));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("zepsuty.pdf"))));

    const ProgramRun missing = runProgram(
        { QStringLiteral("--raport"), QStringLiteral("brak.etk"), QStringLiteral("brak.pdf") },
        m_dir.path());
    QCOMPARE(missing.status, 1);
    QVERIFY2(missing.standardError.contains(QStringLiteral("brak.etk")),
        qPrintable(missing.standardError));
}

void ReportCommandTest::pdfThatCannotBeWrittenFails()
{
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("ok.etk")),
        "<Produkt><Group InfoName=''><Text>G</Text><Question Answer='YES'><Text>Q</Text>"
        "</Question></Group></Produkt>"));
    const ProgramRun run = runProgram({ QStringLiteral("--raport"), QStringLiteral("ok.etk"),
                                          QStringLiteral("brak/folderu/r.pdf") },
        m_dir.path());
    QVERIFY(run.status != 0);
    QVERIFY2(run.standardError.contains(QStringLiteral("r.pdf")), qPrintable(run.standardError));
}

void ReportCommandTest::wrongArgumentsFailWithTheUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option")
        << QStringList { QStringLiteral("--bogus") } << QStringLiteral("Nieznana opcja 'bogus'.");
    QTest::newRow("report without its PDF")
        << QStringList { QStringLiteral("--raport"), QStringLiteral("p.etk") }
        << QStringLiteral("Po --raport PRODUKT.etk trzeba podać jeden plik raportu (RAPORT.pdf).");
}

// Nothing is started: the message and the usage go to standard error, and
// the status tells a script that it called the program wrongly.
void ReportCommandTest::wrongArgumentsFailWithTheUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const ProgramRun run = runProgram(arguments, m_dir.path());
    QCOMPARE(run.status, 2);
    QCOMPARE(run.standardOutput, QString());
    const QStringList lines = run.standardError.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), message);
    QCOMPARE(lines.value(1), QStringLiteral("Użycie: etikora [opcje] [PLIK.etk]"));
    QVERIFY2(run.standardError.contains(QStringLiteral("--raport <PRODUKT.etk>")),
        qPrintable(run.standardError));
}

void ReportCommandTest::restyledRemarkCannotHideTheVerdict()
{
    const QString product = m_dir.filePath(QStringLiteral("przestylowany.etk"));
    QFile::remove(product);
    QVERIFY(QFile::copy(QDir::cleanPath(QStringLiteral(
                            ETIKORA_TEST_DATA_DIR "/../../pages/data/restyled-remark.etk")),
        product));
    const ProgramRun run = runProgram(
        { QStringLiteral("--raport"), product, QStringLiteral("przestylowany.pdf") }, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.standardError));
    const QString text = pdfText(m_dir.filePath(QStringLiteral("przestylowany.pdf")));
    for (const QString &part : { QStringLiteral("Odpowiedzi: 2 z 2 · Niezgodności: 1"),
             QStringLiteral("NIE ✗"), QStringLiteral("Niezgodności do poprawienia"),
             QStringLiteral("1.2. Czy wykaz składników jest podany? – NIE") })
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral("\n---\n") + text));
}

void ReportCommandTest::hostileTargetsFailWithStatus3_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("the product itself")
        << QStringLiteral("product") << QStringLiteral("to jest plik produktu");
    QTest::newRow("a pipe") << QStringLiteral("fifo") << QStringLiteral("to nie jest zwykły plik");
    QTest::newRow("a symbolic link")
        << QStringLiteral("symlink") << QStringLiteral("to jest dowiązanie symboliczne");
}

void ReportCommandTest::hostileTargetsFailWithStatus3()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QByteArray productBytes = "<Produkt><Group InfoName=''><Text>G</Text>"
                                    "<Question Answer='NO'><Text>Q</Text></Question>"
                                    "</Group></Produkt>";
    QVERIFY(writeFile(dir.filePath(QStringLiteral("P.etk")), productBytes));
    QString target = QStringLiteral("P.etk");
    if (kind == u"fifo") {
        target = QStringLiteral("kolejka");
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(target)).constData(), 0600), 0);
    } else if (kind == u"symlink") {
        target = QStringLiteral("dowiazanie.pdf");
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("P.etk")), dir.filePath(target)));
    }
    const ProgramRun run
        = runProgram({ QStringLiteral("--raport"), QStringLiteral("P.etk"), target }, dir.path());
    QCOMPARE(run.status, 3);
    QVERIFY2(run.standardError.contains(reason), qPrintable(run.standardError));
    QFile product(dir.filePath(QStringLiteral("P.etk")));
    QVERIFY(product.open(QIODevice::ReadOnly));
    QCOMPARE(product.readAll(), productBytes);
    if (kind == u"fifo")
        QVERIFY(
            QFileInfo(dir.filePath(target)).exists() && !QFileInfo(dir.filePath(target)).isFile());
}

void ReportCommandTest::productBeyondWhatCanBePrintedFailsWithStatus3()
{
    const QByteArray xml = "<Produkt><Group InfoName=''><Text>G</Text>"
                           "<Question Answer='NO'><Text>Q</Text><Note>"
        + QByteArray("notatka ").repeated(140000) + "</Note></Question></Group></Produkt>";
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("wielki.etk")), xml));
    const ProgramRun run = runProgram(
        { QStringLiteral("--raport"), QStringLiteral("wielki.etk"), QStringLiteral("wielki.pdf") },
        m_dir.path());
    QCOMPARE(run.status, 3);
    QVERIFY2(run.standardError.contains(QStringLiteral("byłby za duży, by go wydrukować: ")),
        qPrintable(run.standardError));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("wielki.pdf"))));
}

void ReportCommandTest::qtReadsNoOptionAfterOurs()
{
    // After "--" a name is a file, even one that Qt would read as its own
    // option (a style, a style sheet, a mirrored layout).
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("opcja.etk")),
        "<Produkt><Group InfoName=''><Text>G</Text><Question Answer='YES'><Text>Q</Text>"
        "</Question></Group></Produkt>"));
    const ProgramRun run
        = runProgram({ QStringLiteral("--raport"), QStringLiteral("opcja.etk"),
                         QStringLiteral("--"), QStringLiteral("-style=nieistniejacy") },
            m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.standardError));
    QVERIFY2(!run.standardError.contains(QStringLiteral("nieistniejacy")),
        qPrintable(run.standardError));
    QFile pdf(m_dir.filePath(QStringLiteral("-style=nieistniejacy")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
}

QTEST_GUILESS_MAIN(ReportCommandTest)
#include "tst_reportcommand.moc"
