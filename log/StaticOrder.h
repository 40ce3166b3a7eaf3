// The order in which the start-up constructs the system's three static objects: the
// application object, the install log file, then the log's line string; they are
// destroyed in reverse. The three are defined in two libraries, so the order is stated
// here rather than left to the order of the link line.
#pragma once

inline constexpr int kApplicationObjectOrder = 1001;
inline constexpr int kLogFileOrder = 1002;
inline constexpr int kLogLineOrder = 1003;
