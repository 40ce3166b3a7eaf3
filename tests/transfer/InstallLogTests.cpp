// The install log of a completed run with every step, byte for byte.
#include "tests/support/FileContent.h"
#include "tests/transfer/InstallRunInProcess.h"
#include "ui/res/resource.h"

namespace {

// The run shows two dialogs, the agreement and then the notes, and the scripts are queued in that
// order. The exit status is the number of files copied, two data files and one application.
TEST_F(InstallRunInProcess, ThirteenLinesOfACompletedRun) {
    WriteFile(work / "license.txt", "Terms\n");
    WriteFile(work / "readme.txt", "Notes\n");
    WriteFile(work / "data" / "address.dat", "1");
    WriteFile(work / "data" / "memo.dat", "2");
    WriteFile(work / "apps" / "clock.app", "3");
    const std::string data = (work / "data").string() + "/*.dat";
    const std::string apps = (work / "apps").string() + "/*.app";
    // The folder decides which data file comes first, so the expected names are read from the same
    // kind of search and not assumed to be alphabetical.
    std::string names[2];
    for (int i = 0; i < 2; ++i)
        names[i] = std::filesystem::path(Matches(data)[i]).filename().string();

    ui->Queue([](CScriptedDialog& d) { d.Click(IDC_AGREE); });
    ui->Queue([](CScriptedDialog& d) { d.Click(IDOK); });
    EXPECT_EQ(Run({"-licensepath", "license.txt", "-username", "Jane", "-datapath", data,
                   "-applicationpath", apps, "-restarthotsync", "-readmepath", "readme.txt"}),
              3);
    // Paths are logged as they were given, so license.txt stays relative. Every line ends in
    // "\r\n" except the last one.
    EXPECT_EQ(Log(), "LicenseFile: license.txt\r\n"
                     "License: Accepted\r\n"
                     "UserName: Jane\r\n"
                     "UserPath: " +
                         Destination() +
                         "\r\n"
                         "DataSource: " +
                         data +
                         "\r\n"
                         "DataDestination: " +
                         Destination() +
                         "\r\n"
                         "DataFile: " +
                         names[0] +
                         "\r\n"
                         "DataFile: " +
                         names[1] +
                         "\r\n"
                         "ApplicationSource: " +
                         apps +
                         "\r\n"
                         "ApplicationFile: clock.app\r\n"
                         "HotSyncManager: Restarted\r\n"
                         "ReadmeFile: readme.txt\r\n"
                         "QELPcopy: Done");
}

// A failure, not a refusal: the agreement that nobody could see stops the run with -1.
TEST_F(InstallRunInProcess, AgreementThatCannotBeShownEndsTheRunWithAnError) {
    WriteFile(work / "license.txt", "Terms\n");
    ui->QueueUnshowable();
    // The -1 arrives as an exit status of one byte, hence 255.
    EXPECT_EQ(Run({"-licensepath", "license.txt", "-username", "Jane"}), 255) << "-1";
    const std::string message = "Could not show the license file license.txt";
    // The same message goes into the log, after "Error: ", and into the box. There is no UserName
    // line although a user was given, because the run ends before it gets that far.
    EXPECT_EQ(Log(), "LicenseFile: license.txt\r\nError: " + message + "\r\nQELPcopy aborted");
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, message);
    EXPECT_EQ(ui->boxes[0].type, static_cast<UINT>(MB_ICONERROR));
}

} // namespace
