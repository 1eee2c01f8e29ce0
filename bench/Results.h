#pragma once

#include <QString>

#include <map>
#include <optional>

namespace etikora {

// One line of the benchmark's table: a value per question count.
struct Row
{
    QString name;
    std::map<int, double> values; // by question count
    QString target;
    bool linear = true; // held to the linear growth target
    bool isRatio = false;
};

enum class Kind { Operation, Informative, Ratio };

Row row(const QString &name, const QString &target = QString(), Kind kind = Kind::Operation);
double valueAt(const Row &row, int size);

// The linear-growth target: ten times the questions costs at most twelve
// times the time, for each step from 1 000 questions on.
constexpr double kMaxGrowth = 12.0;
std::optional<bool> growthVerdict(const Row &row);

QString verdictText(const std::optional<bool> &verdict);

} // namespace etikora
