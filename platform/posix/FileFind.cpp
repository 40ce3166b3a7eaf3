#include "platform/FileFind.h"

#include "platform/Wildcard.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <limits>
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

char Upper(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// The original's usual file systems list a folder by name with letter case ignored; names
// that differ in case only (which they cannot hold) come in byte order.
bool ListedBefore(const char* a, const char* b) {
    for (std::size_t i = 0;; ++i) {
        const auto x = static_cast<unsigned char>(Upper(a[i]));
        const auto y = static_cast<unsigned char>(Upper(b[i]));
        if (x != y)
            return x < y;
        if (x == 0)
            return std::strcmp(a, b) < 0;
    }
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
        if (m_names.size() > std::numeric_limits<std::uint32_t>::max()) {
            Close();
            return FALSE;
        }
        m_matches.push_back(static_cast<std::uint32_t>(m_names.size()));
        m_names += IsFolder(dir.get(), *entry) ? '\1' : '\0';
        m_names.append(entry->d_name, std::strlen(entry->d_name) + 1);
    }
    const char* names = m_names.data();
    std::sort(m_matches.begin(), m_matches.end(), [names](std::uint32_t a, std::uint32_t b) {
        return ListedBefore(names + a + 1, names + b + 1);
    });
    return m_matches.empty() ? FALSE : TRUE;
}
