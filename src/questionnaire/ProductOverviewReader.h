#pragma once

#include "Verification.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace etikora {

// What the overview of a folder shows of one product file, or why it has
// nothing to show.
struct ProductOverviewRow
{
    QString path; // absolute
    QString error; // empty when the file was read
    QString name; // the product's name, or its first filled information field
    QString edition; // the questionnaire's Wydanie; empty for none
    VerificationCounts counts;
    QDateTime lastSaved; // the file's modification time
    bool hasArtwork = false;
};

// The largest product file the overview reads; a larger one gets its row
// with an error without being opened.
inline constexpr qint64 kOverviewMaxFileSize = 64LL * 1024 * 1024;

// Reads the row of the product file at path in one streaming pass over it,
// never holding the tree: the information fields and the answers of the
// questions, the edition and whether the artwork is there. Anything that is
// not a regular file, a file beyond kOverviewMaxFileSize, a file that is not
// well-formed, declares a document type or has no question groups gets a
// row with its error. Never throws.
ProductOverviewRow readProductOverviewRow(const QString &path);

// The product files (*.etk) in folder, and with recursive in its subfolders,
// sorted by path. Anything with that name is listed, so that a FIFO or a
// link to nowhere has a row with its error; links to folders are not
// followed, so a link loop cannot hold the listing.
QStringList productFilesIn(const QString &folder, bool recursive);

} // namespace etikora
