#pragma once

#include <QtGlobal>

// Proportional set size of a process and every process below it (the web
// engine's helper processes), read from /proc/PID/smaps_rollup. Shared pages
// count once, split among the processes that map them, so the sum is what
// the application as a whole costs the machine.
//
// Pss_Anon is the private, anonymous part of it (heaps, the engine's own
// memory), without mapped files: steadier on a shared machine, where the page
// cache decides how much of a library stays mapped.
struct TreeMemory
{
    qint64 pssKiB = 0;
    qint64 pssAnonKiB = 0;
    int processes = 0;
};

TreeMemory processTreeMemory(qint64 rootPid);

// The proportional set size of one process, in KiB.
qint64 processPssKiB(qint64 pid);
