#pragma once

#include <QString>

#include <vector>

// Times building the summary page and the verification report of a
// generated product of 10 000 questions, some answered NIE, and prints their
// table (target < 50 ms each), and writing the report of such a product
// with a thousand findings to a PDF file.
void printReportTiming(const QString &appDir);

// Runs the application's `--raport` on generated products of each size of
// at least 1 000 questions and prints the time, the process's resident peak
// and the PDF's size, with the growth from one size to the next.
void printReportScaling(const QString &executable, const std::vector<int> &sizes);
