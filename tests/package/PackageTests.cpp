// The Debian package unpacked into a scratch folder (dpkg -x, as dpkg would install it)
// and run from there: what it holds, where, and the packaged programs doing a whole run.
#include "tests/package/PackagedTree.h"
#include "tests/support/FileContent.h"

#include <gtest/gtest.h>

#include <sstream>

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

} // namespace
