#include "Settle.h"

#include <QTest>

#include <optional>

using namespace etikora;

namespace {

constexpr qint64 kMs = 1000000;

} // namespace

// Looks once a millisecond from 0 to 2 s, the region changing at the given
// milliseconds; the moment on screen is the first settled look's last change.
class TestSettle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settlesAtTheLastChangeBeforeTheQuietPeriod_data()
    {
        QTest::addColumn<bool>("needsChange");
        QTest::addColumn<QList<int>>("changes");
        QTest::addColumn<int>("settledAt"); // ms; -1 when it never settles
        QTest::addColumn<int>("shownAt");

        QTest::newRow("one change") << true << QList<int> { 40 } << 340 << 40;
        QTest::newRow("changes closer than the quiet period belong together")
            << true << QList<int> { 40, 60, 250, 549 } << 849 << 549;
        QTest::newRow("a change after a quiet period comes too late to count")
            << true << QList<int> { 40, 341, 900 } << 340 << 40;
        QTest::newRow("a region that never changes waits for a change")
            << true << QList<int> {} << -1 << -1;
        QTest::newRow("without a change needed the start counts as the last change")
            << false << QList<int> {} << 300 << 0;
        QTest::newRow("changes that never stop never settle")
            << true << QList<int> { 100, 350, 600, 850, 1100, 1350, 1600, 1850 } << -1 << -1;
    }

    void settlesAtTheLastChangeBeforeTheQuietPeriod()
    {
        QFETCH(bool, needsChange);
        QFETCH(QList<int>, changes);
        QFETCH(int, settledAt);
        QFETCH(int, shownAt);

        Settle settle(300 * kMs, 0, needsChange);
        std::optional<int> settled;
        for (int ms = 0; ms <= 2000 && !settled; ++ms) {
            settle.look(ms * kMs, changes.contains(ms));
            if (settle.isSettled(ms * kMs))
                settled = ms;
        }
        QCOMPARE(settled.value_or(-1), settledAt);
        if (settled)
            QCOMPARE(settle.lastChangeNs(), shownAt * kMs);
    }
};

QTEST_APPLESS_MAIN(TestSettle)
#include "tst_settle.moc"
