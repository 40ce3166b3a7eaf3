#include "platform/ToolkitBackend.h"

#include "platform/WinApp.h"
#include "platform/fltk/ToolkitModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr ToolkitCalls kModelCalls = {AfxNotify, AfxSelectRow, AfxGetAppName};

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t nLength = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (nLength <= 0)
        return {};
    const std::string program(path, static_cast<std::size_t>(nLength));
    return program.substr(0, program.rfind('/'));
}

// In the private library folder, found from the program's folder by the path the install
// layout gives; the build tree has the same layout.
std::string ModulePath() {
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return {};
    return folder + "/" QELP_PRIVATE_FROM_BINDIR "/" + kToolkitModuleName;
}

// A module that is there but cannot be loaded (a toolkit library missing) is worth a line:
// the run goes on without windows.
void* OpenModule() {
    const std::string path = ModulePath();
    if (path.empty() || ::access(path.c_str(), F_OK) != 0)
        return nullptr;
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
        return module;
    std::fprintf(stderr, "%s: no windows: %s\n", AfxGetAppName(), ::dlerror());
    return nullptr;
}

} // namespace

// The module is never unloaded: the backend's code runs until the process ends, and a
// toolkit that has been initialised is not taken down again.
std::unique_ptr<CWindowBackend> AfxLoadToolkitBackend() {
    const char* pszDisplay = std::getenv("DISPLAY");
    if (pszDisplay == nullptr || pszDisplay[0] == '\0')
        return nullptr;
    void* module = OpenModule();
    if (module == nullptr)
        return nullptr;
    auto factory = reinterpret_cast<ToolkitFactory>(::dlsym(module, kToolkitFactoryName));
    if (factory == nullptr)
        return nullptr;
    return std::unique_ptr<CWindowBackend>(factory(&kModelCalls));
}
