#pragma once

#include "ProcessMemory.h"
#include "Results.h"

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
    Row answerPainted = row(
        QStringLiteral("Etikora: answer (TAK) → next page painted"), QString(), Kind::Informative);
    Row floorSwap = row(QStringLiteral("Floor: the same pages, body replaced in place"), QString(),
        Kind::Informative);
    Row floorSetHtml = row(
        QStringLiteral("Floor: the same pages, each by setHtml"), QString(), Kind::Informative);
    Row ratioSwap
        = row(QStringLiteral("Etikora ÷ in-place floor"), QStringLiteral("≤ 1.1×"), Kind::Ratio);
    Row ratioSetHtml
        = row(QStringLiteral("Etikora ÷ setHtml floor"), QStringLiteral("–"), Kind::Ratio);

    // The start page as the application shows it, the floor's first page.
    QString startPage;
    QSize viewSize;
    // Start → first page painted and the memory once settled, of each
    // setHtml floor run.
    std::vector<double> floorStartMs;
    std::vector<TreeMemory> floorMemory;
    QString problem;
};

PersonWaits &personWaits();

// The document the view shows, serialised (waits for the engine).
QString pageHtml(HtmlView *view);

// Runs both floors on the pages (the start page first; the files go into
// folder) and adds their median step times at size to the rows.
void runFloors(int size, const QStringList &pages, const QString &folder);

void printPersonWaits(const std::vector<int> &sizes, const StartupResult *startup);

} // namespace etikora
