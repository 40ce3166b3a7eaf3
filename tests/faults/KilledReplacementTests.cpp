// The program killed in the middle of replacing older copies, at a known point made by a
// preloaded shim: while a copy has a hidden name of its own, just before that name is renamed
// over the old file. The next run replaces every file and leaves no hidden copy behind,
// while files of other names, a user's among them, stay; also after a remount, which gives
// every file there another inode number.
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The number of a process that has ended, in the hexadecimal of the copy's names.
std::string GoneProcess() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(pid));
    return hex;
}

class KilledReplacement : public InstallRun {};

TEST_F(KilledReplacement, TheNextRunLeavesNoHiddenCopy) {
    struct Case {
        const char* what;
        bool bNamed;   // a file system without unnamed files: every copy has a name until done
        bool bRemount; // what the killed run left is given new inode numbers before the next
    };
    const Case kCases[] = {{"unnamed copies", false, false},
                           {"named copies", true, false},
                           {"named copies after a remount", true, true}};
    const std::vector<std::string> data = {"a.dat", "b.dat", "c.dat", "d.dat", "e.dat"};
    const std::string pattern = Files("data", data);
    const std::string apps = Files("apps", {"x.app"}, ".app");
    const fs::path folder = root / "JaneS" / "QELP";
    const std::string gone = GoneProcess();
    const std::vector<std::string> users = {".copy-" + gone + "-0.tmp",
                                            ".QELPcopy-0" + gone + "-0.tmp",
                                            ".QELPcopy-" + gone + "-0.tmp~"};
    for (const Case& c : kCases) {
        fs::remove_all(root / "JaneS");
        for (const std::string& name : data)
            WriteFile(folder / name, "an older copy of " + name);
        for (const std::string& name : users)
            WriteFile(folder / name, "a user's file");
        WriteFile(root / "JaneS" / "Install" / "x.app", "an older copy");
        ProgramRun run =
            Program({"-username", "Jane", "-datapath", pattern, "-applicationpath", apps});
        if (c.bNamed)
            run.prepare = [] {
                return RefuseSystemCalls({{SYS_openat, EOPNOTSUPP, 2, O_TMPFILE & ~O_DIRECTORY}});
            };

        ProgramRun killed = run;
        killed.environment["LD_PRELOAD"] = COPY_FAULT_SHIM_PATH;
        killed.environment["QELP_KILL_AT_RENAME"] = "3";
        killed.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
        const ProgramResult first = RunProgram(killed);
        EXPECT_EQ(first.exitStatus, -1) << c.what << ": the shim did not kill the run";
        std::vector<std::string> left = Names(folder);
        std::erase_if(left, [&](const std::string& name) {
            return std::find(data.begin(), data.end(), name) != data.end() ||
                   std::find(users.begin(), users.end(), name) != users.end();
        });
        // The workers may have made the next files' copies too, not yet put in place; beside
        // them is the lock file of the killed run.
        EXPECT_GE(left.size(), 2u) << c.what << ": the killed run left no hidden copy to remove";
        EXPECT_LE(left.size(), data.size() - 1) << c.what << ": " << left.size();
        for (const std::string& name : c.bRemount ? left : std::vector<std::string>{}) {
            fs::copy_file(folder / name, folder / (name + ".moved"));
            fs::remove(folder / name);
            fs::rename(folder / (name + ".moved"), folder / name);
        }

        const ProgramResult again = RunProgram(run);
        EXPECT_EQ(again.exitStatus, 6) << c.what << ": " << again.err;
        std::vector<std::string> want = data;
        want.insert(want.end(), users.begin(), users.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Names(folder), want) << c.what;
        for (const std::string& name : data)
            EXPECT_EQ(ReadFile(folder / name), "content of " + name) << c.what;
        for (const std::string& name : users)
            EXPECT_EQ(ReadFile(folder / name), "a user's file") << c.what;
        EXPECT_EQ(Names(root / "JaneS" / "Install"), std::vector<std::string>{"x.app"}) << c.what;
        EXPECT_EQ(ReadFile(root / "JaneS" / "Install" / "x.app"), "content of x.app") << c.what;
    }
}

} // namespace
