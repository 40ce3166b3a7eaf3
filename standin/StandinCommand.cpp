/*
 * Carries out the command line that makes a store, adds a user to it or lists its users.
 * RunStandinCommand wraps Run, which checks the command and its operand count, finds the root and
 * hands over to Init, AddUser or List. The root must exist before AddUser, and Init is what makes
 * it. AddUser works on the users file itself under a lock, while List goes through Store. Results
 * go to out and complaints to err, and the returned number is the exit status.
 */
#include "standin/StandinCommand.h"

#include "standin/Answer.h"
#include "standin/AppendToFile.h"
#include "standin/FindRoot.h"
#include "standin/IsSafeDirectory.h"
#include "standin/Store.h"
#include "standin/StoreFile.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
// Kept apart from kExitFailed: this one means the command line was not understood, the other that
// an understood command could not be done.
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage = "usage: hotsync-standin init\n"
                                    "       hotsync-standin add-user NAME [DIRECTORY]\n"
                                    "       hotsync-standin list\n"
                                    "The store is in $HOTSYNC_ROOT, else $XDG_DATA_HOME/hotsync,\n"
                                    "else $HOME/.local/share/hotsync.\n";

int Fail(std::ostream& err, std::string_view message) {
    err << "hotsync-standin: error: " << message << '\n';
    return kExitFailed;
}

int Usage(std::ostream& err) {
    err << kUsage;
    return kExitUsage;
}

// A tab or a line break would end the field, or the line, early in the users file.
bool BreaksLine(std::string_view field) {
    return field.find_first_of("\t\r\n") != std::string_view::npos;
}

bool IsDirectoryCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// The characters kept include no separator, dot or colon, so the result passes IsSafeDirectory by
// construction. "Ann Lee" gives "AnnLee"; "!!" with ID 5 keeps nothing and gives "User5".
std::string DefaultDirectory(std::string_view name, std::uint32_t id) {
    std::string directory;
    std::copy_if(name.begin(), name.end(), std::back_inserter(directory), IsDirectoryCharacter);
    return directory.empty() ? "User" + std::to_string(id) : directory;
}

// One more than the largest ID of any line, so that IDs are never handed out twice even
// after lines were removed, nor once a malformed line is mended; empty when the largest ID
// is the last one there is.
std::optional<std::uint32_t> NextUserId(const std::vector<UserSlot>& slots) {
    // Starting from 0 makes 1 the first ID of an empty file.
    std::uint32_t largest = 0;
    for (const UserSlot& slot : slots) {
        if (slot.id)
            largest = std::max(largest, *slot.id);
    }
    // Tested before the addition, which would wrap round to 0.
    if (largest == std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return largest + 1;
}

void PrintRoot(std::ostream& out, const std::string& root) {
    out << "HotSync root: " << root << '\n';
}

int Init(const std::string& root, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // A directory that exists already is no error, so init can be repeated on a store in use.
    fs::create_directories(root, ec);
    if (ec)
        return Fail(err, "cannot create " + root + ": " + ec.message());
    // Appending nothing creates the users file without emptying one that is there.
    const fs::path users = fs::path(root) / "users";
    if (!AppendToFile(users, ""))
        return Fail(err, "cannot create " + users.string());
    PrintRoot(out, root);
    return kExitOk;
}

int AddUser(const std::string& root, std::string_view name,
            std::optional<std::string_view> givenDirectory, std::ostream& out, std::ostream& err) {
    if (name.empty() || BreaksLine(name))
        return Fail(err, "a user name must not be empty or hold a tab or a line break");
    if (givenDirectory && (BreaksLine(*givenDirectory) || !IsSafeDirectory(*givenDirectory)))
        return Fail(err, "the directory must be relative to the root, without \"..\", tabs "
                         "or line breaks");
    std::error_code ec;
    // With the error code passed in, a root that cannot be examined counts as missing instead of
    // throwing.
    if (!fs::is_directory(root, ec))
        return Fail(err, root + " does not exist; run \"hotsync-standin init\" first");
    // Locked from the reading to the writing, so that two of these at once never take the
    // same ID; the users file is made when missing.
    const fs::path usersPath = fs::path(root) / "users";
    std::optional<StoreFile> users = StoreFile::Open(usersPath, StoreFile::Access::kUpdate);
    if (!users || !users->Lock())
        return Fail(err, "cannot open " + usersPath.string() + " as a regular file");
    // Read through the same open file that holds the lock, so the name check and the new ID rest
    // on the very content the line is appended to.
    const std::optional<std::string> text = users->ReadAll();
    if (!text)
        return Fail(err, "cannot read " + usersPath.string());
    const std::vector<UserSlot> slots = ParseUsers(*text);
    // Only well-formed lines take part, and names are compared byte for byte, so "Ann" and "ann"
    // are two users.
    if (std::any_of(slots.begin(), slots.end(),
                    [name](const UserSlot& slot) { return slot.user && slot.user->name == name; }))
        return Fail(err, "a user named \"" + std::string(name) + "\" is there already");
    const std::optional<std::uint32_t> id = NextUserId(slots);
    if (!id)
        return Fail(err, "no user ID is left");
    const std::string directory =
        givenDirectory ? std::string(*givenDirectory) : DefaultDirectory(name, *id);
    // The directory comes first, so that no user is listed without one.
    const fs::path userFolder = fs::path(root) / directory;
    fs::create_directories(userFolder, ec);
    // Asks for the result rather than looking at ec: a directory that was there before is fine,
    // while a regular file of that name is caught here.
    if (!fs::is_directory(userFolder, ec))
        return Fail(err, "cannot create " + userFolder.string());
    const std::string line = std::to_string(*id) + '\t' + directory + '\t' + std::string(name);
    // Without this, a file ending in "1<TAB>Ann<TAB>Ann" and no line break would run into the new
    // line, and the first user's name would become "Ann2".
    const bool bNeedsLineBreak = !text->empty() && !text->ends_with('\n');
    const bool bWritten = users->Append((bNeedsLineBreak ? "\n" : "") + line + '\n');
    // Close is called first so that it happens after a failed append too. The user's directory
    // stays behind in that case, and a second try accepts it.
    if (!users->Close() || !bWritten)
        return Fail(err, "cannot write " + usersPath.string());
    out << line << '\n';
    return kExitOk;
}

// Lists what the libraries see: the same reading of the same files.
int List(std::ostream& out) {
    const Store store = Store::Load();
    PrintRoot(out, store.Root());
    for (const UserSlot& slot : store.Users()) {
        // Filled by FindUserById but not read: the call serves only to learn whether the ID is
        // shared, and the slot holds the user already.
        const User* user = nullptr;
        if (!slot.user)
            out << "line " << slot.lineNumber << ": not a well-formed user\n";
        else if (store.FindUserById(slot.user->id, user) == kAnswerSharedId)
            out << "line " << slot.lineNumber << ": user ID " << slot.user->id
                << " is on more than one line\n";
        else
            out << slot.user->id << '\t' << slot.user->directory << '\t' << slot.user->name << '\n';
    }
    // Malformed lines and shared IDs are part of the listing, not failures, so they leave the
    // status at success.
    return kExitOk;
}

int Run(std::span<const char* const> args, std::ostream& out, std::ostream& err) {
    if (args.empty())
        return Usage(err);
    const std::string_view command = args[0];
    // Unsigned, so the check for empty arguments has to come first; args[0] is the command, not
    // the program's name.
    const std::size_t nOperands = args.size() - 1;
    const bool bKnown = (command == "init" && nOperands == 0) ||
                        (command == "list" && nOperands == 0) ||
                        (command == "add-user" && (nOperands == 1 || nOperands == 2));
    if (!bKnown)
        return Usage(err);
    // Looked up only once the command is known to be valid, so a mistyped command shows the usage
    // even where no root is set.
    const std::string root = FindRoot();
    if (root.empty())
        return Fail(err, "no HotSync root: set HOTSYNC_ROOT, XDG_DATA_HOME or HOME");
    if (command == "init")
        return Init(root, out, err);
    if (command == "list")
        return List(out);
    // Only add-user gets this far, with one or two operands, so args[1] exists and args[2] is read
    // only when given.
    const std::optional<std::string_view> directory =
        nOperands == 2 ? std::optional<std::string_view>(args[2]) : std::nullopt;
    return AddUser(root, args[1], directory, out, err);
}

} // namespace

int RunStandinCommand(std::span<const char* const> args, std::ostream& out, std::ostream& err) {
    // Strings, paths and streams can throw, for instance when memory runs out; caught here, that
    // still ends in a message and the status for failure.
    try {
        return Run(args, out, err);
    } catch (const std::exception& e) {
        return Fail(err, e.what());
    } catch (...) {
        return Fail(err, "unexpected failure");
    }
}

} // namespace standin
