// Signals are for the program's own thread.
#pragma once

// Holds every signal back from the calling thread for good: a worker's first call, so that
// the handlers (the terminal's, on Ctrl-C or Ctrl-Z) run on the thread they were made for.
// Nothing where the operating system has no signals.
void AfxTakeNoSignals() noexcept;
