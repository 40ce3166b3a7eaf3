// hotsync-standin: keeps the stand-in's store by hand.
#pragma once

#include <ostream>
#include <span>

namespace standin {

// Runs "init", "add-user NAME [DIRECTORY]" or "list" (the arguments after the program
// name). Answers the exit status: 0 when done, 1 after "hotsync-standin: error: ..." on err,
// 2 after the usage text on err.
int RunStandinCommand(std::span<const char* const> args, std::ostream& out, std::ostream& err);

} // namespace standin
