#include "Results.h"

namespace etikora {

Row row(const QString &name, const QString &target, Kind kind)
{
    Row made;
    made.name = name;
    made.target = target;
    made.linear = kind == Kind::Operation;
    made.isRatio = kind == Kind::Ratio;
    return made;
}

double valueAt(const Row &row, int size)
{
    const auto found = row.values.find(size);
    return found == row.values.end() ? -1 : found->second;
}

std::optional<bool> growthVerdict(const Row &row)
{
    std::optional<bool> verdict;
    for (const int from : { 1000, 10000 }) {
        const double a = valueAt(row, from);
        const double b = valueAt(row, from * 10);
        if (a <= 0 || b < 0)
            continue;
        const bool ok = b / a <= kMaxGrowth;
        verdict = verdict.value_or(true) && ok;
    }
    return verdict;
}

QString verdictText(const std::optional<bool> &verdict)
{
    if (!verdict)
        return QString();
    return *verdict ? QStringLiteral("pass") : QStringLiteral("**miss**");
}

} // namespace etikora
