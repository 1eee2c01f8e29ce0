#pragma once

#include <QString>
#include <QStringList>

namespace etikora {

// What the program was asked to do on its command line.
struct CommandLine
{
    enum class Action {
        Run, // start the window, opening productPath when one is given
        ShowVersion, // print the version and stop
        ShowHelp, // print the usage and stop
        WriteReport, // write the report of productPath to reportPath, no window
        PrintOverview, // print the overview of the folder productPath as CSV, no window
        Fail, // print message and the usage to standard error and stop
    };

    Action action = Action::Run;
    // As given, relative to the working folder or absolute; for
    // PrintOverview the folder.
    QString productPath;
    QString reportPath; // WriteReport: the PDF file, as given
    QString message;
};

// Reads the arguments (the program's name first). Needs no application
// object, so --version and --help work without a display.
CommandLine parseCommandLine(const QStringList &arguments);

// The text --help prints.
QString commandLineHelp();

// The line --version prints: "Etikora " and the product version.
QString versionLine();

} // namespace etikora
