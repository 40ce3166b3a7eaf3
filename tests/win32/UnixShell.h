// What a Windows program cannot do under Wine, done by the machine's own shell: mounting a
// small file system, making a link, writing a file that Wine's sharing rules do not cover.
#pragma once

#include <filesystem>
#include <string>

// The path as the machine's own programs name it; empty when Wine gives none.
std::string UnixPath(const std::filesystem::path& path);

// Runs the command with /bin/sh -c and waits (a minute at most) for its end; false when it
// cannot be started or did not end.
// Wine does not pass on the exit status of such a program: a test checks what the command
// did, never whether it says it succeeded.
bool RunUnixShell(const std::string& command);

// A path quoted for the shell.
std::string ShellQuoted(const std::string& path);
