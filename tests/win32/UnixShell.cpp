#include "tests/win32/UnixShell.h"

#include <windows.h>

#include <chrono>
#include <thread>

std::string UnixPath(const std::filesystem::path& path) {
    using UnixFileName = char*(__cdecl*)(const wchar_t*);
    static const auto s_pUnixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (s_pUnixFileName == nullptr)
        return {};
    char* pszUnix = s_pUnixFileName(std::filesystem::absolute(path).wstring().c_str());
    if (pszUnix == nullptr)
        return {};
    std::string unix(pszUnix);
    ::HeapFree(::GetProcessHeap(), 0, pszUnix);
    return unix;
}

std::string ShellQuoted(const std::string& path) {
    std::string quoted = "'";
    for (const char ch : path)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

namespace {

// The command line is a Windows one: the command is one argument, quoted, with the
// backslashes before a quote and the quote itself escaped; the command's bytes are UTF-8, as
// Wine's Unix paths are.
std::wstring ShellLine(const std::string& command) {
    std::string quoted = "\"";
    std::size_t nBackslashes = 0;
    for (const char ch : command) {
        if (ch == '"')
            quoted.append(nBackslashes + 1, '\\');
        nBackslashes = ch == '\\' ? nBackslashes + 1 : 0;
        quoted += ch;
    }
    quoted.append(nBackslashes, '\\');
    quoted += '"';
    const std::string utf8 = "Z:\\bin\\sh -c " + quoted;
    std::wstring line(utf8.size() + 1, L'\0');
    line.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), line.data(),
                              static_cast<int>(line.size()))));
    return line;
}

} // namespace

// Wine hands out no handle for a program of the machine's own, so its end is told by a file
// that the command makes last.
bool RunUnixShell(const std::string& command) {
    static unsigned s_nRun = 0;
    wchar_t temp[MAX_PATH];
    if (::GetTempPathW(MAX_PATH, temp) == 0)
        return false;
    const std::filesystem::path done =
        std::filesystem::path(temp) /
        ("qelp-shell-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(s_nRun++));
    const std::string unixDone = UnixPath(done);
    std::wstring line = ShellLine("{ " + command + "\n}; : >" + ShellQuoted(unixDone));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (unixDone.empty() || line.empty() ||
        !::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ec;
    while (!std::filesystem::exists(done, ec)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::filesystem::remove(done, ec);
    return true;
}
