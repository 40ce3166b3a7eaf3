// Every operation of the manager's libraries answering each boundary value, through the
// stand-in's faults file: the program tells success from failure by the rule of each
// operation, and the exit code, the messages and the log follow from that alone.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

#include <climits>

namespace {

namespace fs = std::filesystem;

constexpr int kAnswers[] = {0, 1, -1, -512, INT_MIN, INT_MAX, 0x18000};

class LibraryAnswer : public InstallRun {
protected:
    // The user's directory is the test's own folder without its leading "/": with an empty
    // root (a 105 that answers success and writes nothing) the destination is still there.
    void SetUp() override {
        userDir = (dir.path() / "home").relative_path().string();
        fs::create_directories(root / userDir);
        fs::create_directories(dir.path() / "home");
        Users("1\t" + userDir + "\tJane\n2\tJohnS\tJohn Smith\n");
        data = Files("data", {"a.dat"});
        apps = Files("apps", {"tool.app"}, ".app");
    }

    std::size_t CallsOf(const std::string& operation) const {
        const std::string calls = "\n" + Calls();
        std::size_t count = 0;
        for (std::size_t pos = 0;
             (pos = calls.find("\n" + operation + " ", pos)) != std::string::npos; ++pos)
            ++count;
        return count;
    }

    void Answer(const std::string& operation, int answer) {
        Faults(operation + " " + std::to_string(answer) + "\n");
        fs::remove(root / "calls");
    }

    std::string userDir;
    std::string data;
    std::string apps;
};

struct Outcome {
    int exitStatus;
    std::string err;
    std::vector<std::string> log;
};

Outcome Aborted(const std::string& message) {
    return {255,
            "QELPcopy: error: " + message + "\n",
            {"UserName: Jane", "Error: " + message, "QELPcopy aborted"}};
}

std::string CouldNotGet(const char* thing, int code) {
    return "Could not get the HotSync " + std::string(thing) + " for user Jane, error code " +
           std::to_string(code);
}

// The run with one data file, one application and a restart, when the operation answers
// this; the other operations do their work.
Outcome Expected(const std::string& op, int answer, const std::string& destination,
                 const std::string& data, const std::string& apps) {
    // A 145 of 0 stores no ID, and no user has ID 0.
    if (op == "UserData.dll 145")
        return Aborted(answer != 0 ? CouldNotGet("user ID", answer)
                                   : CouldNotGet("user directory", -1));
    if (op == "UserData.dll 105" && answer <= 0)
        return Aborted(CouldNotGet("root directory", answer));
    if (op == "UserData.dll 104" && answer <= 0)
        return Aborted(CouldNotGet("user directory", answer));
    // An accepting 103 does none of the work; -512 twice, and a faulted 106 that never
    // makes the Install folder, leave only refusals.
    const bool bQueued = op == "INSTAIDE.dll 103" ? answer == 0 : op != "INSTAIDE.dll 106";
    const bool bRestarted = op != "HSAPI.dll 109" || answer == 0;
    const std::string restart =
        "Could not restart the HotSync Manager, error code " + std::to_string(answer);
    Outcome want{bQueued ? 2 : 1,
                 bRestarted ? "" : "QELPcopy: warning: " + restart + "\n",
                 {"UserName: Jane", "UserPath: " + destination, "DataSource: " + data,
                  "DataDestination: " + destination, "DataFile: a.dat",
                  "ApplicationSource: " + apps}};
    if (bQueued)
        want.log.push_back("ApplicationFile: tool.app");
    want.log.push_back(bRestarted ? "HotSyncManager: Restarted" : restart);
    want.log.push_back("QELPcopy: Done");
    return want;
}

TEST_F(LibraryAnswer, NamedUserRunFollowsEachAnswer) {
    for (const char* operation : {"UserData.dll 145", "UserData.dll 105", "UserData.dll 104",
                                  "INSTAIDE.dll 103", "INSTAIDE.dll 106", "HSAPI.dll 109"}) {
        const std::string op = operation;
        // Success without a directory written leaves that directory empty.
        std::string destination = root.string() + "/" + userDir + "/QELP/";
        if (op == "UserData.dll 105")
            destination = "/" + userDir + "/QELP/";
        else if (op == "UserData.dll 104")
            destination = root.string() + "/QELP/";
        for (const int answer : kAnswers) {
            const std::string what = op + " answers " + std::to_string(answer);
            const Outcome want = Expected(op, answer, destination, data, apps);
            Answer(op, answer);
            fs::remove_all(root / userDir / "Install");
            const ProgramResult r = Run({"-username", "Jane", "-datapath", data, "-applicationpath",
                                         apps, "-restarthotsync"});
            EXPECT_EQ(r.exitStatus, want.exitStatus) << what;
            EXPECT_EQ(r.err, want.err) << what;
            EXPECT_EQ(Log(), LogOf(want.log)) << what;
            if (want.exitStatus != 255) {
                EXPECT_EQ(ReadFile(destination + "a.dat"), "content of a.dat") << what;
            }
        }
    }
}

// Without a person the user list is always cancelled; what the answers change is which
// users it asks the library for. Only the low 16 bits of the count count, as a signed
// number.
TEST_F(LibraryAnswer, UserListAsksForTheUsersTheAnswersName) {
    const std::string err = "QELPcopy: HotSync User List: needs a window or a terminal to be "
                            "answered\nQELPcopy: error: Nothing was installed because a user "
                            "name was not supplied\n";
    const std::string log = LogOf({"Error: Nothing was installed because a user name was not "
                                   "supplied",
                                   "QELPcopy aborted"});
    for (const char* operation : {"UserData.dll 101", "UserData.dll 102", "UserData.dll 103"}) {
        for (const int answer : kAnswers) {
            const std::string op = operation;
            const std::string what = op + " answers " + std::to_string(answer);
            std::size_t nIndexes = 2; // the two users of the store
            if (op == "UserData.dll 101") {
                const auto count = static_cast<short>(answer & 0xFFFF);
                nIndexes = count > 0 ? static_cast<std::size_t>(count) : 0;
            }
            const std::size_t nNames = op == "UserData.dll 102"
                                           ? (answer > 0 ? 2 : 0)
                                           : std::min<std::size_t>(nIndexes, 2);

            Answer(op, answer);
            const ProgramResult r = Run({"-datapath", data});
            EXPECT_EQ(r.exitStatus, 255) << what;
            EXPECT_EQ(r.err, err) << what;
            EXPECT_EQ(Log(), log) << what;
            EXPECT_EQ(CallsOf("UserData.dll 102"), nIndexes) << what;
            EXPECT_EQ(CallsOf("UserData.dll 103"), nNames) << what;
        }
    }
}

} // namespace
