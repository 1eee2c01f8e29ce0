#include "base/CommandLine.h"

#include <QTest>

using namespace etikora;

class CommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsChooseWhatToDo_data();
    void argumentsChooseWhatToDo();
    void errorsSayWhatIsWrongInPolish_data();
    void errorsSayWhatIsWrongInPolish();
    void helpNamesTheProgramAndItsOptions();
};

void CommandLineTest::argumentsChooseWhatToDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("productPath");
    QTest::addColumn<QString>("reportPath");

    using Action = CommandLine::Action;
    const QString none;
    QTest::newRow("nothing starts the window") << QStringList() << int(Action::Run) << none << none;
    QTest::newRow("a product file")
        << QStringList { QStringLiteral("Dżem truskawkowy.etk") } << int(Action::Run)
        << QStringLiteral("Dżem truskawkowy.etk") << none;
    QTest::newRow("a name starting with a dash after --")
        << QStringList { QStringLiteral("--"), QStringLiteral("-x.etk") } << int(Action::Run)
        << QStringLiteral("-x.etk") << none;
    QTest::newRow("version") << QStringList { QStringLiteral("--version") }
                             << int(Action::ShowVersion) << none << none;
    QTest::newRow("version wins over a file")
        << QStringList { QStringLiteral("a.etk"), QStringLiteral("-v") } << int(Action::ShowVersion)
        << none << none;
    QTest::newRow("help") << QStringList { QStringLiteral("--help") } << int(Action::ShowHelp)
                          << none << none;
    QTest::newRow("unknown option")
        << QStringList { QStringLiteral("--drukuj") } << int(Action::Fail) << none << none;
    QTest::newRow("two files") << QStringList { QStringLiteral("a.etk"), QStringLiteral("b.etk") }
                               << int(Action::Fail) << none << none;
    QTest::newRow("report of a product") << QStringList { QStringLiteral("--raport"),
        QStringLiteral("Dżem.etk"), QStringLiteral("raporty/Dżem.pdf") }
                                         << int(Action::WriteReport) << QStringLiteral("Dżem.etk")
                                         << QStringLiteral("raporty/Dżem.pdf");
    QTest::newRow("report with the PDF named first")
        << QStringList { QStringLiteral("r.pdf"), QStringLiteral("--raport=p.etk") }
        << int(Action::WriteReport) << QStringLiteral("p.etk") << QStringLiteral("r.pdf");
    QTest::newRow("report without its PDF")
        << QStringList { QStringLiteral("--raport"), QStringLiteral("p.etk") } << int(Action::Fail)
        << none << none;
    QTest::newRow("report with two PDFs") << QStringList { QStringLiteral("--raport"),
        QStringLiteral("p.etk"), QStringLiteral("a.pdf"), QStringLiteral("b.pdf") }
                                          << int(Action::Fail) << none << none;
    QTest::newRow("overview of a folder")
        << QStringList { QStringLiteral("--przeglad"), QStringLiteral("Produkty 2026") }
        << int(Action::PrintOverview) << QStringLiteral("Produkty 2026") << none;
    QTest::newRow("overview with its folder after =")
        << QStringList { QStringLiteral("--przeglad=etykiety") } << int(Action::PrintOverview)
        << QStringLiteral("etykiety") << none;
    QTest::newRow("overview without a folder")
        << QStringList { QStringLiteral("--przeglad") } << int(Action::Fail) << none << none;
    QTest::newRow("overview with a file besides") << QStringList { QStringLiteral("--przeglad"),
        QStringLiteral("f"), QStringLiteral("a.etk") }
                                                  << int(Action::Fail) << none << none;
    QTest::newRow("report without anything")
        << QStringList { QStringLiteral("--raport") } << int(Action::Fail) << none << none;
    QTest::newRow("help wins over a report") << QStringList { QStringLiteral("--raport"),
        QStringLiteral("p.etk"), QStringLiteral("r.pdf"), QStringLiteral("-h") }
                                             << int(Action::ShowHelp) << none << none;
}

void CommandLineTest::argumentsChooseWhatToDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, productPath);
    QFETCH(QString, reportPath);

    arguments.prepend(QStringLiteral("etikora"));
    const CommandLine command = parseCommandLine(arguments);
    QCOMPARE(int(command.action), action);
    QCOMPARE(command.productPath, productPath);
    QCOMPARE(command.reportPath, reportPath);
    QCOMPARE(command.message.isEmpty(), action != int(CommandLine::Action::Fail));
}

void CommandLineTest::errorsSayWhatIsWrongInPolish_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown long option")
        << QStringList { QStringLiteral("--bogus") } << QStringLiteral("Nieznana opcja 'bogus'.");
    QTest::newRow("unknown long option with a value") << QStringList { QStringLiteral("--bogus=1"),
        QStringLiteral("a.etk") } << QStringLiteral("Nieznana opcja 'bogus'.");
    QTest::newRow("unknown letters among known ones")
        << QStringList { QStringLiteral("-hxz") } << QStringLiteral("Nieznane opcje: 'x', 'z'.");
    QTest::newRow("an unknown option wins over help") << QStringList { QStringLiteral("--help"),
        QStringLiteral("--drukuj") } << QStringLiteral("Nieznana opcja 'drukuj'.");
    QTest::newRow("report's product missing")
        << QStringList { QStringLiteral("--raport") }
        << QStringLiteral("Brak wartości po opcji '--raport'.");
    QTest::newRow("a value for version")
        << QStringList { QStringLiteral("--version=2") }
        << QStringLiteral("Opcja '--version' nie przyjmuje wartości.");
    QTest::newRow("report's PDF missing")
        << QStringList { QStringLiteral("--raport"), QStringLiteral("p.etk") }
        << QStringLiteral("Po --raport PRODUKT.etk trzeba podać jeden plik raportu (RAPORT.pdf).");
    QTest::newRow("two products") << QStringList {
        QStringLiteral("a.etk"),
        QStringLiteral("-"),
    } << QStringLiteral("Można podać najwyżej jeden plik produktu.");
}

void CommandLineTest::errorsSayWhatIsWrongInPolish()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    arguments.prepend(QStringLiteral("etikora"));
    const CommandLine command = parseCommandLine(arguments);
    QCOMPARE(int(command.action), int(CommandLine::Action::Fail));
    QCOMPARE(command.message, message);
}

void CommandLineTest::helpNamesTheProgramAndItsOptions()
{
    const QString help = commandLineHelp();
    QVERIFY2(help.startsWith(QStringLiteral("Użycie: etikora [opcje] [PLIK.etk]\n"
                                            "       etikora --raport PRODUKT.etk RAPORT.pdf\n"
                                            "       etikora --przeglad FOLDER\n")),
        qPrintable(help));
    for (const char *part : { "--help", "--version", "--raport <PRODUKT.etk>",
             "--przeglad <FOLDER>", "PLIK.etk", "Opcje:", "Argumenty:" })
        QVERIFY2(help.contains(QLatin1String(part)), part);
    QCOMPARE(versionLine(), QStringLiteral("Etikora 1.0.0.07"));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
