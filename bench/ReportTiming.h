#pragma once

#include <QString>

// Times building the summary page and the verification report of a
// generated product of 10 000 questions, some answered NIE, and prints their
// table (target < 50 ms each).
void printReportTiming(const QString &appDir);
