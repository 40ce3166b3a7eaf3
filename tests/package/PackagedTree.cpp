/*
 * Finds the built .deb and describes runs of programs under a scratch root. Constructing a
 * PackagedRun makes the store and work folders on disk, and Program then points each run at them
 * through its working directory and environment.
 */
#include "tests/package/PackagedTree.h"
#include "tests/support/FileContent.h"

std::filesystem::path PackageFile() {
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, so the result is the empty path.
    for (const auto& entry : std::filesystem::directory_iterator(QELP_PACKAGE_DIR, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("qelpcopy_", 0) == 0 && entry.path().extension() == ".deb")
            return entry.path();
    }
    return {};
}

std::string MultiarchLibDir() {
    const ProgramResult r =
        RunProgram({"/usr/bin/dpkg-architecture", {"-qDEB_HOST_MULTIARCH"}, {}, {}});
    // Cuts at the first newline, so "x86_64-linux-gnu\n" gives "lib/x86_64-linux-gnu"; with no
    // newline, find returns npos and the whole output is kept.
    return "lib/" + r.out.substr(0, r.out.find('\n'));
}

PackagedRun::PackagedRun(std::filesystem::path installRoot) : root(std::move(installRoot)) {
    std::filesystem::create_directories(work);
    // Makes store itself too, which must exist before the users file is written into it.
    std::filesystem::create_directories(store / "JaneS");
    WriteFile(store / "users", "1\tJaneS\tJane Smith\n");
}

ProgramRun PackagedRun::Program(const std::string& name, std::vector<std::string> args) const {
    return {(root / "usr" / "bin" / name).string(),
            std::move(args),
            work.string(),
            // The program's run path names the folder where the package puts its libraries
            // once installed, not where this root holds them.
            {{"HOTSYNC_ROOT", store.string()},
             {"LD_LIBRARY_PATH", (root / "usr" / MultiarchLibDir() / "qelpcopy").string()}}};
}
