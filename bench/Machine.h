#pragma once

#include <QString>

namespace etikora {

// The processor, memory, system, Qt and libxml2 versions and the display the
// benchmark runs on.
QString machineDescription();
// The first line of /proc/loadavg: the run queue over 1, 5 and 15 minutes.
QString loadAverage();

} // namespace etikora
