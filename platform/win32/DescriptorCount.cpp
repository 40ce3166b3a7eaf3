#include "platform/DescriptorCount.h"

#include "platform/os/ProgramPath.h"

#include <windows.h>

#include <array>

namespace {

// As many handles as the copy-ahead needs to tell a low limit from one that holds its
// workers: more than that are not counted.
constexpr std::size_t kCounted = 24;
constexpr std::size_t kPlenty = std::size_t{1} << 16;

// A handle of the program's own file that holds a descriptor of the process, as every open
// file under Wine does once it is used; INVALID_HANDLE_VALUE when none can be had.
HANDLE OneMore(const wchar_t* pszProgram) {
    const HANDLE hFile = ::CreateFileW(pszProgram, GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER size{};
    if (hFile != INVALID_HANDLE_VALUE && !::GetFileSizeEx(hFile, &size)) {
        ::CloseHandle(hFile);
        return INVALID_HANDLE_VALUE;
    }
    return hFile;
}

} // namespace

// A process's handles are bounded by the system's memory, not by a limit of its own. Under
// Wine each open file is also a descriptor of the process, held to the limit of the system
// below, which the program cannot read: the handles it can still open are counted, up to a
// bound, and a count below the bound is what the process may have.
std::size_t UsableDescriptorCount() noexcept {
    const std::wstring program = AfxProgramPath();
    if (program.empty())
        return kPlenty;
    std::array<HANDLE, kCounted> opened{};
    std::size_t nOpened = 0;
    while (nOpened < kCounted &&
           (opened[nOpened] = OneMore(program.c_str())) != INVALID_HANDLE_VALUE)
        ++nOpened;
    for (std::size_t i = 0; i < nOpened; ++i)
        ::CloseHandle(opened[i]);
    return nOpened < kCounted ? nOpened : kPlenty;
}
