#include "platform/ToolkitBackend.h"

#include "platform/WinApp.h"
#include "platform/fltk/ToolkitModule.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr ToolkitCalls kModelCalls = {AfxNotify, AfxSelectRow, AfxGetAppName};

// Whether this build has a window module at all; without one a display is no concern.
constexpr bool kModuleBuilt = QELP_WINDOW_MODULE_BUILT;

// The program's own file, links resolved. /proc names it however the program was started;
// where /proc is not mounted, the path the loader was handed (AT_EXECFN) names the same
// file, resolved against the current folder, which the program never changes.
std::string ProgramFile() {
    char path[PATH_MAX];
    const ssize_t nLength = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (nLength > 0)
        return std::string(path, static_cast<std::size_t>(nLength));
    const auto* pszStarted = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (pszStarted == nullptr || ::realpath(pszStarted, path) == nullptr)
        return {};
    return path;
}

// The private library folder as the install layout puts it beside the program's own file
// (the build tree has the same layout), then as the program was installed, for a copy or a
// hard link of the installed program in another folder.
std::vector<std::string> ModulePaths() {
    std::vector<std::string> paths;
    const std::string program = ProgramFile();
    if (!program.empty()) {
        paths.push_back(program.substr(0, program.rfind('/')) + "/" QELP_PRIVATE_FROM_BINDIR "/" +
                        kToolkitModuleName);
    }
    paths.push_back(QELP_INSTALLED_PRIVATE_DIR "/" + std::string(kToolkitModuleName));
    return paths;
}

// The first module there is; nullptr, with the reason on standard error, when none is there
// or it cannot be loaded (a toolkit library missing).
void* OpenModule() {
    const std::vector<std::string> paths = ModulePaths();
    for (const std::string& path : paths) {
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return module;
        std::fprintf(stderr, "%s: no windows: %s\n", AfxGetAppName(), ::dlerror());
        return nullptr;
    }
    std::string tried;
    for (const std::string& path : paths)
        tried += (tried.empty() ? "" : " or ") + path;
    std::fprintf(stderr, "%s: no windows: no window module at %s\n", AfxGetAppName(),
                 tried.c_str());
    return nullptr;
}

SToolkitLoad LoadBackend() {
    void* module = OpenModule();
    if (module == nullptr)
        return {nullptr, true};
    auto factory = reinterpret_cast<ToolkitFactory>(::dlsym(module, kToolkitFactoryName));
    if (factory == nullptr) {
        std::fprintf(stderr, "%s: no windows: %s\n", AfxGetAppName(), ::dlerror());
        return {nullptr, true};
    }
    return {std::unique_ptr<CWindowBackend>(factory(&kModelCalls)), false};
}

} // namespace

// The module is never unloaded: the backend's code runs until the process ends, and a
// toolkit that has been initialised is not taken down again.
SToolkitLoad AfxLoadToolkitBackend() {
    const char* pszDisplay = std::getenv("DISPLAY");
    if (!kModuleBuilt || pszDisplay == nullptr || pszDisplay[0] == '\0')
        return {};
    try {
        return LoadBackend();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: no windows: not enough memory\n", AfxGetAppName());
        return {nullptr, true};
    }
}
