#pragma once

#include <QString>

namespace etikora {

// Opening and saving one product file, timed beside libxml2 alone doing the
// same with the same file: the anchors the product's own times are held to.
// Milliseconds, best of the runs; each run times the anchor and the product's
// operation back to back, so that a busy moment of the machine weighs on
// both.
struct FileTimes
{
    double bareRead = -1; // xmlReadFile with the product's parse options
    double documentLoad = -1; // ProductDocument::load
    double bareSave = -1; // xmlSaveFormatFileEnc of the loaded tree, UTF-8, indented
    double serialize = -1; // ProductDocument::write, pieces counted and dropped
    double serializeToBytes = -1; // ProductDocument::serialize, one byte array
    double documentSave = -1; // ProductDocument::save (temporary file, sync, rename)
};

// Times the operations on `file`; saved copies go into `folder` and are
// removed. Stops the benchmark when the product does not load.
FileTimes timeFileOperations(const QString &file, const QString &folder, int runs);

} // namespace etikora
