#include "common/FileBytes.h"
#include "common/ProgramRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class OverviewCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsTheFolderAsCsvWithoutAWindow();
    void aMissingFolderFails();
};

void OverviewCommandTest::printsTheFolderAsCsvWithoutAWindow()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("zima"));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("zima/b.etk")),
        "<Produkt Wydanie='3'><Group InfoName='Nazwa żywności' InfoValue='Dżem; wiśniowy'>"
        "<Text>G</Text><Question Answer='YES'><Text>Q</Text></Question></Group></Produkt>"));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("a.etk")), "<Produkt>"));

    const ProgramRun run = runProgram({ QStringLiteral("--przeglad"), folder.path() });
    QCOMPARE(run.status, 0);
    QVERIFY2(run.standardError.isEmpty(), qPrintable(run.standardError));
    QVERIFY(run.outputBytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(run.outputBytes).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0),
        QStringLiteral("Plik;Produkt;Wydanie;Odpowiedzi;NIE;N/D;Werdykt;Zapisano;"
                       "Projekt etykiety"));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("a.etk;;;;;;BŁĄD ODCZYTU: ")),
        qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral(
                 "b.etk;\"Dżem; wiśniowy\";3;1 z 1;0;0;NIE STWIERDZONO NIEZGODNOŚCI;")),
        qPrintable(lines.at(2)));
    QVERIFY(lines.at(2).endsWith(QStringLiteral(";nie")));
}

void OverviewCommandTest::aMissingFolderFails()
{
    const ProgramRun run
        = runProgram({ QStringLiteral("--przeglad"), QStringLiteral("/brak/folderu") });
    QCOMPARE(run.status, 1);
    QVERIFY(run.outputBytes.isEmpty());
    QVERIFY2(run.standardError.contains(QStringLiteral("„/brak/folderu” nie istnieje")),
        qPrintable(run.standardError));
}

QTEST_GUILESS_MAIN(OverviewCommandTest)
#include "tst_overviewcommand.moc"
