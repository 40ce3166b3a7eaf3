// The Debian package unpacked into a scratch folder (dpkg -x, as dpkg would install it)
// and run from there: what it holds, where, and the packaged programs doing a whole run.
#include "tests/package/PackagedTree.h"
#include "tests/support/FileContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace {

const std::filesystem::path kLicense = QELP_SOURCE_DIR "/LICENSE";

// The licence's terms from their first paragraph on, as a paragraph of Debian's copyright
// file holds them: each line indented by a space, an empty line as " .".
std::string AsCopyrightParagraph(const std::string& strLicense) {
    std::istringstream lines(strLicense.substr(strLicense.find("Permission")));
    std::string paragraph;
    for (std::string line; std::getline(lines, line);)
        paragraph += line.empty() ? " .\n" : " " + line + "\n";
    return paragraph;
}

class UnpackedPackage : public ::testing::Test {
protected:
    void SetUp() override {
        package = PackageFile();
        if (package.empty())
            GTEST_SKIP() << "no package in " QELP_PACKAGE_DIR ": run scripts/package first";
        const ProgramResult r =
            RunProgram({"/usr/bin/dpkg", {"-x", package.string(), run.root.string()}, {}, {}});
        ASSERT_EQ(r.exitStatus, 0) << r.err;
    }

    std::string Field(const std::string& name) const {
        return RunProgram({"/usr/bin/dpkg-deb", {"-f", package.string(), name}, {}, {}}).out;
    }

    std::filesystem::path package;
    TempDir scratch;
    PackagedRun run{scratch.path() / "root"};
};

TEST_F(UnpackedPackage, HoldsTheProgramsItsPrivateLibrariesTheManualsAndTheLicence) {
    EXPECT_EQ(package.filename().string().rfind("qelpcopy_", 0), 0u);
    EXPECT_EQ(package.filename().string().find("_amd64.deb"),
              package.filename().string().size() - std::string("_amd64.deb").size());
    const std::filesystem::path usr = run.root / "usr";
    const std::filesystem::path libdir = usr / MultiarchLibDir();
    struct Case {
        std::filesystem::path file;
        const char* runPath; // nullptr: none at all
    };
    const Case cases[] = {
        // Absolute, as Debian names a private folder: no /proc is needed to start.
        {usr / "bin" / "QELPcopy", "/usr/"},
        {usr / "bin" / "hotsync-standin", nullptr},
        {libdir / "qelpcopy" / "libUserData.so", nullptr},
        {libdir / "qelpcopy" / "libINSTAIDE.so", nullptr},
        {libdir / "qelpcopy" / "libHSAPI.so", nullptr},
        {libdir / "qelpcopy" / "libqelp_fltk.so", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        ASSERT_TRUE(std::filesystem::is_regular_file(c.file));
        const ProgramResult r = RunProgram({"/usr/bin/readelf", {"-d", c.file.string()}, {}, {}});
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        const std::size_t at = r.out.find("runpath: [");
        if (c.runPath == nullptr) {
            EXPECT_EQ(at, std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("rpath: ["), std::string::npos) << r.out;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::size_t start = at + std::string("runpath: [").size();
        EXPECT_EQ(r.out.substr(start, r.out.find(']', start) - start),
                  c.runPath + MultiarchLibDir() + "/qelpcopy");
    }
    // Nothing of the program's own in the public library folder.
    for (const auto& entry : std::filesystem::directory_iterator(libdir))
        EXPECT_EQ(entry.path().filename(), "qelpcopy");
    for (const char* page : {"QELPcopy.1.gz", "hotsync-standin.1.gz"})
        EXPECT_TRUE(std::filesystem::is_regular_file(usr / "share/man/man1" / page)) << page;
    const std::string copyright = ReadFile(usr / "share/doc/qelpcopy/copyright");
    EXPECT_NE(copyright.find("Upstream-Name: QELPcopy"), std::string::npos);
    EXPECT_NE(copyright.find("License: Expat\n" + AsCopyrightParagraph(ReadFile(kLicense))),
              std::string::npos)
        << copyright;
    // Found by dpkg-shlibdeps in the binaries: the toolkit only through the module.
    const std::string depends = Field("Depends");
    for (const char* library : {"libc6 ", "libstdc++6 ", "libfltk1.3 ", "libx11-6"})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
}

TEST_F(UnpackedPackage, PackagedProgramsInstallForAUserOfTheStandIn) {
    ProgramResult r = run.Run("hotsync-standin", {"add-user", "John Smith", "JohnS"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    r = run.Run("hotsync-standin", {"list"});
    EXPECT_NE(r.out.find("John Smith"), std::string::npos) << r.out;
    WriteFile(run.work / "data" / "memo.dat", "memo");
    WriteFile(run.work / "apps" / "clock.app", "clock");

    r = run.Run("QELPcopy", {"-username", "John Smith", "-datapath", "data/*.dat",
                             "-applicationpath", "apps/*.app", "-restarthotsync"});

    EXPECT_EQ(r.exitStatus, 2) << r.err;
    EXPECT_EQ(ReadFile(run.store / "JohnS" / "QELP" / "memo.dat"), "memo");
    EXPECT_EQ(ReadFile(run.store / "JohnS" / "Install" / "clock.app"), "clock");
    const std::string destination = (run.store / "JohnS" / "QELP").string() + "/";
    EXPECT_EQ(ReadFile(run.work / "QELPcopy.log"),
              "UserName: John Smith\r\nUserPath: " + destination +
                  "\r\nDataSource: data/*.dat\r\nDataDestination: " + destination +
                  "\r\nDataFile: memo.dat\r\nApplicationSource: apps/*.app\r\n"
                  "ApplicationFile: clock.app\r\nHotSyncManager: Restarted\r\nQELPcopy: Done");
}

// What a user who downloads the package checks before installing it.
TEST(PackageChecksum, SHA256SUMSBesideThePackageVerifiesIt) {
    const std::filesystem::path package = PackageFile();
    if (package.empty())
        GTEST_SKIP() << "no package in " QELP_PACKAGE_DIR ": run scripts/package first";
    const ProgramResult r =
        RunProgram({"/usr/bin/sha256sum", {"-c", "SHA256SUMS"}, QELP_PACKAGE_DIR, {}});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(r.out, package.filename().string() + ": OK\n");
}

// In a root of its own without /proc (a chroot, a minimal container), where a path from the
// program's own folder cannot be resolved, the packaged program still finds its private
// libraries: its run path names their folder as installed.
TEST_F(UnpackedPackage, PackagedProgramStartsWhereThereIsNoProc) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to change the root folder";
    if (const char* valgrind = std::getenv("QELP_TEST_VALGRIND"); valgrind && *valgrind)
        GTEST_SKIP() << "valgrind is not in the root";
    const std::filesystem::path program = run.root / "usr/bin/QELPcopy";
    const std::string privateDir = (run.root / "usr" / MultiarchLibDir() / "qelpcopy").string();
    // The system's libraries it loads (and the loader), copied to their own paths there.
    const ProgramResult ldd =
        RunProgram({"/usr/bin/ldd", {program.string()}, {}, {{"LD_LIBRARY_PATH", privateDir}}});
    ASSERT_EQ(ldd.exitStatus, 0) << ldd.err;
    std::istringstream lines(ldd.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find('/');
        if (start == std::string::npos)
            continue;
        const std::filesystem::path library = line.substr(start, line.find(" (") - start);
        if (library.string().rfind(run.root.string(), 0) == 0)
            continue;
        const std::filesystem::path copy = run.root / library.relative_path();
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(library, copy,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    WriteFile(run.root / "store" / "users", "1\tJaneS\tJane Smith\n");
    std::filesystem::create_directories(run.root / "store" / "JaneS");
    ASSERT_FALSE(std::filesystem::exists(run.root / "proc"));

    const std::string root = run.root.string();
    ProgramRun inRoot{
        "/usr/bin/QELPcopy", {"-username", "Jane Smith"}, {}, {{"HOTSYNC_ROOT", "/store"}}};
    inRoot.unset.push_back("LD_LIBRARY_PATH");
    inRoot.prepare = [&root] { return ::chroot(root.c_str()) == 0 && ::chdir("/") == 0; };
    const ProgramResult r = RunProgram(inRoot);

    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(ReadFile(run.root / "QELPcopy.log"),
              "UserName: Jane Smith\r\nUserPath: /store/JaneS/QELP/\r\nQELPcopy: Done");
}

} // namespace
