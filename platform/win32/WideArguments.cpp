#include "platform/os/WideArguments.h"

#include "platform/CommandLineInfo.h"
#include "platform/StartUp.h"
#include "platform/WinApp.h"
#include "platform/win32/AnsiText.h"

#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// The arguments the code page cannot hold, by their narrow form's address.
std::map<const char*, std::wstring>& Inexact() {
    static std::map<const char*, std::wstring> s_inexact;
    return s_inexact;
}

bool IsSeparator(wchar_t ch) {
    return ch == L'\\' || ch == L'/';
}

// The short name of the last component of a path, in the code page; empty when it has
// none that the code page holds.
std::string ShortNameOf(const std::wstring& path) {
    WIN32_FIND_DATAW data{};
    const HANDLE hFind = ::FindFirstFileW(AfxExtendedForm(path).c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return {};
    ::FindClose(hFind);
    std::string name;
    if (data.cAlternateFileName[0] == L'\0' || !AfxNarrow(data.cAlternateFileName, name))
        return {};
    return name;
}

// The path with each component that the code page cannot hold replaced by its short name,
// the others as given; false when such a component has none, or holds a wildcard (a
// pattern's last component, matched by its own characters only).
bool ShortForm(const std::wstring& path, std::string& rOut) {
    rOut.clear();
    // A drive-relative path's drive ("C:name") is no part of its first name.
    std::size_t start = 0;
    if (path.size() >= 2 && path[1] == L':' && path[0] < 0x80) {
        rOut.assign({static_cast<char>(path[0]), ':'});
        start = 2;
    }
    for (;;) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::wstring_view component = std::wstring_view(path).substr(start, end - start);
        std::string narrow;
        if (!AfxNarrow(component, narrow)) {
            if (component.find_first_of(L"*?") != std::wstring_view::npos)
                return false;
            narrow = ShortNameOf(path.substr(0, end));
            if (narrow.empty())
                return false;
        }
        rOut += narrow;
        if (end == path.size())
            return true;
        rOut += static_cast<char>(path[end]);
        start = end + 1;
    }
}

} // namespace

int AfxWinMainWide(int argc, wchar_t* argv[]) {
    std::vector<std::string> texts;
    std::vector<char*> narrowArgv;
    try {
        texts.resize(static_cast<std::size_t>(argc));
        for (int i = 0; i < argc; ++i) {
            if (!AfxNarrow(argv[i], texts[i]))
                Inexact().emplace(texts[i].c_str(), argv[i]);
            narrowArgv.push_back(texts[i].data());
        }
        narrowArgv.push_back(nullptr);
    } catch (const std::bad_alloc&) {
        return AfxExitStatus(-1);
    }
    return AfxWinMain(argc, narrowArgv.data());
}

// A value the code page cannot hold never stands for another: a user name goes on with "?"
// for what is missing, so that the manager's own answer decides; a path is opened by its
// short names, else the run cannot have it; a name to be made below another folder has no
// short name yet.
bool AfxArgumentValue(const char* pszArg, std::size_t nSkip, int nKind, std::string& rValue,
                      std::string& rError) {
    rValue = pszArg + nSkip;
    const auto inexact = Inexact().find(pszArg);
    if (inexact == Inexact().end() || nKind == CCommandLineInfo::valueText)
        return true;
    if (nKind == CCommandLineInfo::valuePath && ShortForm(inexact->second.substr(nSkip), rValue))
        return true;
    rValue = pszArg + nSkip;
    rError =
        nKind == CCommandLineInfo::valuePath
            ? "Could not use the path " + rValue +
                  ": the ANSI code page cannot hold its name and it has no short name"
            : "Could not use the folder name " + rValue + ": the ANSI code page cannot hold it";
    return false;
}
