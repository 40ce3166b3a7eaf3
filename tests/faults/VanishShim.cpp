// Preloaded into the program by the vanishing-source tests: the file that QELP_VANISH names
// is removed the second time readdir hands out its name, which is when the copy pass comes
// to it after the counting pass has counted it.
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

extern "C" dirent* readdir(DIR* dir) {
    static const auto next = reinterpret_cast<dirent* (*)(DIR*)>(::dlsym(RTLD_NEXT, "readdir"));
    static int s_nSightings = 0;
    dirent* entry = next(dir);
    const char* path = std::getenv("QELP_VANISH");
    if (entry == nullptr || path == nullptr)
        return entry;
    const char* slash = std::strrchr(path, '/');
    if (std::strcmp(entry->d_name, slash != nullptr ? slash + 1 : path) == 0 && ++s_nSightings == 2)
        ::unlink(path);
    return entry;
}
