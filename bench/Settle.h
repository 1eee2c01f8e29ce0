#pragma once

#include <cstdint>

namespace etikora {

// When a region of the screen counts as settled: it has stayed the same for
// a quiet period since its last change. Looks at the region come in order of
// time, each saying whether the region differs from the look before; the
// moment a person saw the result is the last change before the quiet period.
class Settle
{
public:
    // quietNs: how long the region must stay the same. sinceNs: when the
    // watch began; with needsChange the region settles only after it has
    // changed at least once, otherwise the start counts as its last change.
    Settle(std::int64_t quietNs, std::int64_t sinceNs, bool needsChange)
        : m_quietNs(quietNs)
        , m_lastChangeNs(sinceNs)
        , m_needsChange(needsChange)
    { }

    void look(std::int64_t ns, bool changed)
    {
        if (changed) {
            m_lastChangeNs = ns;
            m_changed = true;
        }
    }

    // Whether, at ns, the region has been the same for the quiet period.
    bool isSettled(std::int64_t ns) const
    {
        return (m_changed || !m_needsChange) && ns - m_lastChangeNs >= m_quietNs;
    }

    std::int64_t lastChangeNs() const { return m_lastChangeNs; }
    bool hasChanged() const { return m_changed; }

private:
    std::int64_t m_quietNs;
    std::int64_t m_lastChangeNs;
    bool m_needsChange;
    bool m_changed = false;
};

} // namespace etikora
