#pragma once
// For the launch benchmark (ORLAVO_EXIT_AFTER_POSTERS=1): prints the
// wall-clock time of the first frame that draws the home grid's first row of
// posters, pictures and not placeholders, then quits. Nothing is connected
// unless asked for.
class QQuickWindow;

namespace posters_probe {
void install(QQuickWindow *window);
// Prints "<marker> <wall-clock ns>" once and quits: the benchmarks read that
// line. Safe from the render thread.
void printTimeAndQuit(const char *marker);
} // namespace posters_probe
