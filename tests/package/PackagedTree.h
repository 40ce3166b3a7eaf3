// The tree scripts/package makes: its build folder, its .deb, and a scratch root to
// unpack or install it into.
#pragma once

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <string>

// The package's file (qelpcopy_VERSION_ARCH.deb in the package build); empty when
// scripts/package has not made one.
std::filesystem::path PackageFile();

// The multiarch library folder below /usr the package uses ("lib/x86_64-linux-gnu").
std::string MultiarchLibDir();

// Runs an installed program from a scratch root as a script would: a stand-in store with
// one user, "Jane Smith" in JaneS, no display.
class PackagedRun {
public:
    explicit PackagedRun(std::filesystem::path root);

    // hotsync-standin or QELPcopy of the root, with these arguments, in the work folder.
    ProgramRun Program(const std::string& name, std::vector<std::string> args) const;
    ProgramResult Run(const std::string& name, std::vector<std::string> args) const {
        return RunProgram(Program(name, std::move(args)));
    }

    TempDir dir;
    std::filesystem::path root;
    std::filesystem::path store = dir.path() / "store";
    std::filesystem::path work = dir.path() / "work";
};
