#pragma once

#include <QString>

// Times a product that keeps a 20 MB PDF artwork: opening it against the
// same product without it plus the bare base64 decode of the artwork (target
// ≤ 1.5 ×), the artwork panel's first page from the command to the picture
// on screen (target < 0.5 s), and saving with and without it; prints their
// table.
void printArtworkTiming(const QString &appDir);
