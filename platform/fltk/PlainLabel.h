// The label type every control of the windowed backend draws with.
#pragma once

#include <FL/Enumerations.H>

// A label type that draws its text as it stands: "@" starts no symbol, so names and paths
// show every character. Registered with the toolkit on first use.
Fl_Labeltype PlainLabel();
