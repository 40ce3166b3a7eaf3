#include "platform/FileFind.h"

#include "platform/Wildcard.h"

#include <climits>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CloseFolder {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Calls step with each component of path between "/"s, empty ones included.
template <typename Step> void EachComponent(std::string_view path, Step step) {
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        step(path.substr(start, slash - start));
        if (slash == std::string_view::npos)
            return;
        start = slash + 1;
    }
}

// The pattern made absolute and resolved lexically, as the original's full-path call does:
// "." and empty components go, ".." takes the component before it away (and stays at "/"),
// and no link is followed, so that the path given for a match names the file found. Empty
// when the pattern is relative and the current directory cannot be had.
std::string FullPath(std::string_view pattern) {
    std::string full;
    const auto step = [&full](std::string_view component) {
        if (component.empty() || component == ".")
            return;
        if (component == "..") {
            full.resize(full.empty() ? 0 : full.rfind('/'));
            return;
        }
        full += '/';
        full += component;
    };
    if (pattern.front() != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr)
            return {};
        EachComponent(cwd, step);
    }
    EachComponent(pattern, step);
    return full.empty() ? "/" : full;
}

// d_type spares a stat per entry; only file systems that leave it unknown, and links,
// whose target decides, cost one.
bool IsFolder(DIR* dir, const dirent& entry) {
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat st {};
    return ::fstatat(::dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

BOOL CFileFind::FindFile(LPCTSTR pstrName) {
    Close();
    if (pstrName == nullptr || *pstrName == '\0')
        return FALSE;
    const std::string_view pattern(pstrName);
    if (pattern.back() == '/')
        return FALSE;
    try {
        const std::string full = FullPath(pattern);
        const std::size_t slash = full.rfind('/');
        if (full.empty() || slash + 1 == full.size())
            return FALSE;
        m_strRoot = CString(std::string_view(full).substr(0, slash + 1));
        return ReadFolder(CString(std::string_view(full).substr(slash + 1)));
    } catch (const std::bad_alloc&) {
        Close();
        return FALSE;
    }
}

// Reads every match at once, so that they can come in the original's order and the folder
// is not held open while the caller works; only the names are kept, one byte each saying
// whether it is a folder. A read error ends the list with what was read; more names than
// an offset can reach fail the search.
BOOL CFileFind::ReadFolder(const CString& strPattern) {
    const std::unique_ptr<DIR, CloseFolder> dir(::opendir(m_strRoot));
    if (dir == nullptr)
        return FALSE;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!AfxMatchWildcard(strPattern.View(), entry->d_name))
            continue;
        if (!AddMatch(IsFolder(dir.get(), *entry), entry->d_name)) {
            Close();
            return FALSE;
        }
    }
    return SortMatches();
}
