#pragma once

namespace etikora {

class MainWindow;

// A hook for the performance benchmark, which starts the application as a
// child process. Does nothing unless the environment variable
// ETIKORA_STARTUP_PROBE is set. When it is, the application writes to its
// standard output, each on a line of its own:
//
//   probe shown <ms since process start> <CLOCK_MONOTONIC ns>
//       when the main window receives its first show event;
//   probe painted <ms since process start> <CLOCK_MONOTONIC ns>
//       once the main window's first exposure has been painted;
//   probe ready
//       once the start page has finished loading in the page view;
//
// and then follows commands read from its standard input, answering each:
//
//   open PATH   opens the product file as Open does ("probe opened <ms>");
//   pages N     selects the next outline item N times, each time waiting
//               until its page has loaded ("probe pages <N> <ms>");
//   select G Q  selects question Q of group G in the outline and waits
//               until its page has loaded ("probe selected");
//   area        tells where the page view lies in the main window, in its
//               pixels ("probe area <x> <y> <width> <height>");
//   quit        ends the application.
//
// A failure is reported as "probe error <message>".
void installStartupProbe(MainWindow &mainWindow);

} // namespace etikora
