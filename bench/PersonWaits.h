#pragma once

#include "ProcessMemory.h"
#include "Results.h"
#include "ScreenTiming.h"

#include <QSize>
#include <QStringList>

#include <vector>

namespace etikora {

class HtmlView;
struct StartupResult;

// What a person waits for, beside its floor: the least a Qt WebEngine
// program (etikora-bench-floor, built with the benchmark) needs to show the
// same pages, each as a new document by setHtml or by replacing the body in
// place. Etikora's and the floor's times are taken in the same run, one
// right after the other, so that the ratios hold on a shared machine where
// absolute times do not.
struct PersonWaits
{
    // Read off the screen: the target rows.
    Row answerOnScreen = row(QStringLiteral("Etikora: TAK key pressed → next page on screen"),
        QString(), Kind::Informative);
    Row floorOnScreen = row(QStringLiteral("Floor: the same key → the same page on screen, body "
                                           "replaced in place"),
        QString(), Kind::Informative);
    Row ratioOnScreen
        = row(QStringLiteral("Etikora ÷ floor, on screen"), QStringLiteral("≤ 1.1×"), Kind::Ratio);
    Row summaryOnScreen = row(QStringLiteral("Etikora: Podsumowanie key pressed → its first "
                                             "screen on screen (median of 3)"),
        QString(), Kind::Informative);
    // Measured inside the programs: informative.
    Row answerPainted = row(
        QStringLiteral("Etikora: answer (TAK) → next page painted"), QString(), Kind::Informative);
    Row floorSwap = row(QStringLiteral("Floor: the same pages, body replaced in place"), QString(),
        Kind::Informative);
    Row floorSetHtml = row(
        QStringLiteral("Floor: the same pages, each by setHtml"), QString(), Kind::Informative);
    Row ratioSwap = row(QStringLiteral("Etikora ÷ in-place floor"), QString(), Kind::Ratio);
    Row ratioSetHtml
        = row(QStringLiteral("Etikora ÷ setHtml floor"), QStringLiteral("–"), Kind::Ratio);

    // The start page as the application shows it, the floor's first page.
    QString startPage;
    QSize viewSize;
    // Start → first page painted and the memory once settled, of each
    // setHtml floor run.
    std::vector<double> floorStartMs;
    std::vector<TreeMemory> floorMemory;
    // Process start → start page on screen and still, of each program.
    ScreenTimes startOnScreen;
    QString problem;
    QString screenProblem;
};

PersonWaits &personWaits();

// The document the view shows, serialised (waits for the engine).
QString pageHtml(HtmlView *view);

// Runs both floors on the pages (the start page first; the files go into
// folder) and adds their median step times at size to the rows.
void runFloors(int size, const QStringList &pages, const QString &folder);

// Adds the medians of the times read off the screen at size to the rows.
void addAnswersOnScreen(int size, const ScreenTimes &times);

void printPersonWaits(const std::vector<int> &sizes, const StartupResult *startup);

} // namespace etikora
