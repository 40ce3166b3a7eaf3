// Sources with set-user-ID, set-group-ID and sticky bits, copied by a run as root under a
// umask: the copies in the user's folder and, through the install aide, in Install/ get the
// source's read, write and execute bits less the umask, and no set-ID root program appears.
#include "tests/support/InstallRun.h"

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class SetIdSource : public InstallRun {};

TEST_F(SetIdSource, CopiesGetTheSourcesBitsLessTheUmaskAndNoSetIdBits) {
    struct Case {
        mode_t mask;
        mode_t mode;
        mode_t want;
    };
    const Case kCases[] = {
        {022, 04755, 0755}, {077, 06777, 0700}, {0, 03775, 0775}, {027, 0640, 0640}};
    for (const Case& c : kCases) {
        fs::remove_all(work / "in");
        fs::remove_all(root / "JaneS");
        fs::create_directories(root / "JaneS");
        const std::string data = Files("in", {"tool.dat"});
        const std::string apps = Files("in", {"tool.app"}, ".app");
        for (const char* name : {"tool.dat", "tool.app"})
            ASSERT_EQ(::chmod((work / "in" / name).c_str(), c.mode), 0);
        ProgramRun run =
            Program({"-username", "Jane", "-datapath", data, "-applicationpath", apps});
        run.prepare = [mask = c.mask] {
            ::umask(mask);
            return true;
        };
        const ProgramResult r = RunProgram(run);
        ASSERT_EQ(r.exitStatus, 2) << r.err;
        for (const fs::path& copy :
             {root / "JaneS" / "QELP" / "tool.dat", root / "JaneS" / "Install" / "tool.app"}) {
            struct stat st {};
            ASSERT_EQ(::stat(copy.c_str(), &st), 0) << copy;
            EXPECT_EQ(st.st_mode & 07777, c.want)
                << copy << " from " << std::oct << c.mode << " under umask " << c.mask;
        }
    }
}

} // namespace
