// Preloaded into the Windows program's own process under Wine by the Wine window tests:
// a read of the file QELP_HOLD_SOURCE names in the folder QELP_SOURCE_FOLDER names waits
// until the file QELP_HOLD_RELEASE names exists (a minute at most), so that one copy is
// slow for as long as the test likes. Wine's server opens the files its programs open, so
// the hold is on the program's reads, which its own threads make. The program is a 32-bit
// process, and the machine has the 32-bit C library that Wine needs but not its headers:
// what the shim calls is declared here, and it is built without any library of its own.
extern "C" {

using size_t = __SIZE_TYPE__;
using ssize_t = __PTRDIFF_TYPE__;
using off64_t = long long;

void* dlsym(void* pHandle, const char* pszName);
char* getenv(const char* pszName);
ssize_t readlink(const char* pszPath, char* pBuffer, size_t nSize);
int access(const char* pszPath, int nMode);
int usleep(unsigned nMicroseconds);
long time(long* pnTime); // time_t is a long in the 32-bit C library
}

namespace {

constexpr int kExists = 0; // F_OK

void* Next(const char* pszName) {
    return dlsym(reinterpret_cast<void*>(-1L), pszName); // RTLD_NEXT
}

bool StartsWith(const char*& pszText, const char* pszStart) {
    const char* p = pszText;
    for (; *pszStart != '\0'; ++p, ++pszStart) {
        if (*p != *pszStart)
            return false;
    }
    pszText = p;
    return true;
}

// Whether fd is open on the held file, while it is still held.
bool IsHeld(int fd) {
    const char* pszFolder = getenv("QELP_SOURCE_FOLDER");
    const char* pszName = getenv("QELP_HOLD_SOURCE");
    const char* pszRelease = getenv("QELP_HOLD_RELEASE");
    if (pszFolder == nullptr || pszName == nullptr || pszRelease == nullptr ||
        access(pszRelease, kExists) == 0)
        return false;
    char link[32] = "/proc/self/fd/";
    char digits[12];
    int nDigits = 0;
    for (unsigned n = static_cast<unsigned>(fd); nDigits == 0 || n != 0; n /= 10)
        digits[nDigits++] = static_cast<char>('0' + n % 10);
    int nAt = 14;
    while (nDigits > 0)
        link[nAt++] = digits[--nDigits];
    link[nAt] = '\0';
    char target[4096];
    const ssize_t nLength = readlink(link, target, sizeof target - 1);
    if (nLength <= 0)
        return false;
    target[nLength] = '\0';
    const char* pszRest = target;
    return StartsWith(pszRest, pszFolder) && StartsWith(pszRest, "/") &&
           StartsWith(pszRest, pszName) && *pszRest == '\0';
}

void HoldIfHeld(int fd) {
    if (!IsHeld(fd))
        return;
    const char* pszRelease = getenv("QELP_HOLD_RELEASE");
    const long nDeadline = time(nullptr) + 60;
    while (access(pszRelease, kExists) != 0 && time(nullptr) < nDeadline)
        usleep(1000);
}

} // namespace

// Wine reads a file at its position, or at an offset it is given.
extern "C" ssize_t read(int fd, void* pData, size_t nCount) {
    using Read = ssize_t (*)(int, void*, size_t);
    static const auto next = reinterpret_cast<Read>(Next("read"));
    HoldIfHeld(fd);
    return next(fd, pData, nCount);
}

extern "C" ssize_t pread64(int fd, void* pData, size_t nCount, off64_t nOffset) {
    using Read = ssize_t (*)(int, void*, size_t, off64_t);
    static const auto next = reinterpret_cast<Read>(Next("pread64"));
    HoldIfHeld(fd);
    return next(fd, pData, nCount, nOffset);
}
