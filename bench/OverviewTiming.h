#pragma once

// Times the overview of a folder of 500 generated products of 118 questions
// each: the first row in the table and the whole table, read by the
// overview's worker as the window reads them, beside the bare read of the
// same files (their bytes, and libxml2 parsing each into a tree), and prints
// the table with the targets (first rows < 0.2 s, whole table < 3 s).
// Needs the application object's event loop.
void printOverviewTiming();
