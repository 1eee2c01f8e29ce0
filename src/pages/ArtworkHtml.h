#pragma once

#include "questionnaire/Verification.h"

#include <QString>

namespace etikora {

// "48 213 B (47,1 kB)": a file's size for the record.
QString artworkSizeText(qint64 bytes);

// "Miejsce na etykiecie: 3, 4" for a question with pins; empty without.
QString pinPlacesText(const VerifiedQuestion &question);

// The section on the label's artwork for the summary page and the report:
// the file's name, media type, size and SHA-256, and the pins with their
// questions, at most listedPins of them (the count of the rest follows).
// Empty when the product keeps no artwork and no pins.
QString artworkSectionHtml(const Verification &verification, qsizetype listedPins = -1);

} // namespace etikora
