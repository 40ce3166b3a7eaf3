// Where the store lives.
#pragma once

#include <string>

namespace standin {

// The root directory: $HOTSYNC_ROOT as given, else $XDG_DATA_HOME/hotsync, else
// $HOME/.local/share/hotsync. Empty variables count as unset, and so does a relative
// XDG_DATA_HOME; empty when none of the three names a root.
std::string FindRoot();

} // namespace standin
