#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace etikora {

// Times a person sees, read off the screen: the real application and the
// floor program are started as processes, driven by real key presses
// (XTest), and their windows' page areas are watched until they show the
// result and stay still.
struct ScreenTimes
{
    std::vector<double> app;
    std::vector<double> floor;
    std::vector<double> summary; // Podsumowanie (Ctrl+Shift+P) → its first screen
    QString problem;
};

// A region that stays the same this long is taken as settled: ten frames and
// more of a 60 Hz display, longer than any pause between the steps of a
// page's showing, short enough to run many presses.
constexpr int kQuietMs = 300;

// Starts the application on product and presses TAK (Ctrl+Shift+T) on each
// of targets (group, question) in turn, each selected beforehand through the
// start-up probe; after each of its presses, the floor program presses its
// own next page, pages[i] being the page after the i-th answer. The first
// press of each warms up and is not counted. Then Podsumowanie
// (Ctrl+Shift+P) is pressed a few times, each time from a question's page.
ScreenTimes measureAnswersOnScreen(const QString &executable, const QString &product,
    const std::vector<std::pair<int, int>> &targets, const QStringList &pages,
    const QString &folder);

// Starts the application without a file and the floor on its start page in
// turn, runs times each, and times process start → start page on screen and
// still. The first run of each is not counted.
ScreenTimes measureStartsOnScreen(
    const QString &executable, const QString &startPage, const QString &folder, int runs);

} // namespace etikora
