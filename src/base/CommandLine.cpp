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
    QCommandLineOption overview { QStringLiteral("przeglad"),
        QStringLiteral("Wypisuje przegląd produktów folderu FOLDER (z podfolderami) jako CSV "
                       "na standardowe wyjście i kończy pracę, nie otwierając okna."),
        QStringLiteral("FOLDER") };
};

void describe(QCommandLineParser &parser, const Options &options)
{
    parser.setApplicationDescription(
        QStringLiteral("Etikora – weryfikacja etykiety środka spożywczego zgodnie z "
                       "rozporządzeniem (UE) nr 1169/2011."));
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addOption(options.report);
    parser.addOption(options.overview);
    parser.addPositionalArgument(QStringLiteral("PLIK.etk"),
        QStringLiteral("Plik produktu otwierany po uruchomieniu (opcjonalnie)."),
        QStringLiteral("[PLIK.etk]"));
}

// What the arguments ask for, before it is decided what to do.
struct ParsedArguments
{
    bool help = false;
    bool version = false;
    bool report = false;
    QString reportProduct;
    bool overview = false;
    QString overviewFolder;
    QStringList files;
    QStringList unknown; // option names as typed, without their dashes
    QString error; // a message of its own, for a value missing or not wanted
};

// Long options may be written --name=value, --raport and --przeglad also
// with their value as the next argument; short ones may be run together (-hv); "--" ends the
// options. The messages are the program's own, in Polish: the parser of Qt
// would speak English here, where no translation is loaded yet.
ParsedArguments readArguments(const QStringList &arguments)
{
    ParsedArguments parsed;
    const auto setError = [&parsed](const QString &message) {
        if (parsed.error.isEmpty())
            parsed.error = message;
    };
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || argument == QLatin1String("-")
            || !argument.startsWith(QLatin1Char('-'))) {
            parsed.files.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            if (name == QLatin1String("raport") || name == QLatin1String("przeglad")) {
                const bool report = name == QLatin1String("raport");
                (report ? parsed.report : parsed.overview) = true;
                QString &value = report ? parsed.reportProduct : parsed.overviewFolder;
                if (equals >= 0)
                    value = argument.mid(equals + 1);
                else if (i + 1 < arguments.size())
                    value = arguments.at(++i);
                else
                    setError(QStringLiteral("Brak wartości po opcji '--%1'.").arg(name));
            } else if (name == QLatin1String("help") || name == QLatin1String("version")) {
                if (equals >= 0)
                    setError(QStringLiteral("Opcja '--%1' nie przyjmuje wartości.").arg(name));
                (name == QLatin1String("help") ? parsed.help : parsed.version) = true;
            } else {
                parsed.unknown.append(name);
            }
        } else {
            for (const QChar letter : argument.mid(1)) {
                if (letter == QLatin1Char('h'))
                    parsed.help = true;
                else if (letter == QLatin1Char('v'))
                    parsed.version = true;
                else
                    parsed.unknown.append(letter);
            }
        }
    }
    return parsed;
}

QString unknownOptionsMessage(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QLatin1Char('\'') + name + QLatin1Char('\''));
    if (quoted.size() == 1)
        return QStringLiteral("Nieznana opcja %1.").arg(quoted.constFirst());
    return QStringLiteral("Nieznane opcje: %1.").arg(quoted.join(QStringLiteral(", ")));
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    const ParsedArguments parsed = readArguments(arguments);
    CommandLine command;
    if (!parsed.unknown.isEmpty() || !parsed.error.isEmpty()) {
        command.action = CommandLine::Action::Fail;
        command.message
            = parsed.unknown.isEmpty() ? parsed.error : unknownOptionsMessage(parsed.unknown);
        return command;
    }
    if (parsed.help) {
        command.action = CommandLine::Action::ShowHelp;
        return command;
    }
    if (parsed.version) {
        command.action = CommandLine::Action::ShowVersion;
        return command;
    }
    const QStringList &files = parsed.files;
    if (parsed.overview) {
        if (parsed.report || !files.isEmpty()) {
            command.action = CommandLine::Action::Fail;
            command.message = QStringLiteral("Po --przeglad FOLDER nie podaje się nic więcej.");
            return command;
        }
        command.action = CommandLine::Action::PrintOverview;
        command.productPath = parsed.overviewFolder;
        return command;
    }
    if (parsed.report) {
        if (files.size() != 1) {
            command.action = CommandLine::Action::Fail;
            command.message = QStringLiteral(
                "Po --raport PRODUKT.etk trzeba podać jeden plik raportu (RAPORT.pdf).");
            return command;
        }
        command.action = CommandLine::Action::WriteReport;
        command.productPath = parsed.reportProduct;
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
                                         "       etikora --raport PRODUKT.etk RAPORT.pdf\n"
                                         "       etikora --przeglad FOLDER");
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
