#pragma once
// SIGINT and SIGTERM as a request to quit: the main loop ends after the frame in progress
// and the program tears down as when its window is closed (saves closed, exit code 0). A
// windowed run gets the same from SDL's own quit event; this covers headless runs.

namespace bv {

void installQuitSignals();
bool quitSignalled();

}  // namespace bv
