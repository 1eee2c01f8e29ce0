#pragma once

#include <QString>

namespace etikora {

// etikora --przeglad FOLDER: prints the overview of the products in the
// folder and its subfolders, ordered by path, as the window's CSV export
// writes it, to standard output. Needs no application object. Returns the
// exit status: 0 when printed (a product that cannot be read is a row with
// its error), 1 when the folder is not there, with a message on standard
// error.
int printOverviewCommand(const QString &folder);

} // namespace etikora
