#include "CommandLine.h"

#include "base/Version.h"

#include <QCommandLineParser>

namespace etikora {

namespace {

struct Options
{
    QCommandLineOption help { { QStringLiteral("h"), QStringLiteral("help") },
        QStringLiteral("Wyświetla tę pomoc i kończy pracę.") };
    QCommandLineOption version { { QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("Wyświetla wersję programu i kończy pracę.") };
    QCommandLineOption report { QStringLiteral("raport"),
        QStringLiteral("Zapisuje raport weryfikacji produktu PRODUKT.etk do pliku PDF podanego "
                       "po nim (RAPORT.pdf) i kończy pracę, nie otwierając okna."),
        QStringLiteral("PRODUKT.etk") };
};

void describe(QCommandLineParser &parser, const Options &options)
{
    parser.setApplicationDescription(
        QStringLiteral("Etikora – weryfikacja etykiety środka spożywczego zgodnie z "
                       "rozporządzeniem (UE) nr 1169/2011."));
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addOption(options.report);
    parser.addPositionalArgument(QStringLiteral("PLIK.etk"),
        QStringLiteral("Plik produktu otwierany po uruchomieniu (opcjonalnie)."),
        QStringLiteral("[PLIK.etk]"));
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Options options;
    describe(parser, options);

    CommandLine command;
    if (!parser.parse(arguments)) {
        command.action = CommandLine::Action::Fail;
        command.message = parser.errorText();
        return command;
    }
    if (parser.isSet(options.help)) {
        command.action = CommandLine::Action::ShowHelp;
        return command;
    }
    if (parser.isSet(options.version)) {
        command.action = CommandLine::Action::ShowVersion;
        return command;
    }
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(options.report)) {
        if (files.size() != 1) {
            command.action = CommandLine::Action::Fail;
            command.message = QStringLiteral(
                "Po --raport PRODUKT.etk trzeba podać jeden plik raportu (RAPORT.pdf).");
            return command;
        }
        command.action = CommandLine::Action::WriteReport;
        command.productPath = parser.value(options.report);
        command.reportPath = files.constFirst();
        return command;
    }
    if (files.size() > 1) {
        command.action = CommandLine::Action::Fail;
        command.message = QStringLiteral("Można podać najwyżej jeden plik produktu.");
        return command;
    }
    if (!files.isEmpty())
        command.productPath = files.constFirst();
    return command;
}

QString commandLineHelp()
{
    QCommandLineParser parser;
    const Options options;
    describe(parser, options);
    // The usage line names the program as users start it.
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString usage = QStringLiteral("Użycie: etikora [opcje] [PLIK.etk]\n"
                                         "       etikora --raport PRODUKT.etk RAPORT.pdf");
    text = usage + (lineEnd < 0 ? QString() : text.mid(lineEnd));
    text.replace(QStringLiteral("Options:"), QStringLiteral("Opcje:"));
    text.replace(QStringLiteral("Arguments:"), QStringLiteral("Argumenty:"));
    return text;
}

QString versionLine()
{
    return QStringLiteral("Etikora ") + QString::fromLatin1(kProductVersionText);
}

} // namespace etikora
