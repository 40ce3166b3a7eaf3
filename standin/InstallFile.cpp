#include "standin/InstallFile.h"

#include "platform/WinBase.h"
#include "standin/Answer.h"
#include "standin/BaseName.h"

#include <sys/stat.h>

namespace standin {

namespace {

bool IsFileName(std::string_view name) {
    return !name.empty() && name != "." && name != "..";
}

} // namespace

// The layer's copy replaces the target in one step, so a reader of the folder sees the old
// file or the whole new one, never a part.
int InstallFile(const std::filesystem::path& folder, const char* pszFilePath) {
    const std::string_view name = BaseName(pszFilePath);
    if (!IsFileName(name))
        return kAnswerCannotCopy;
    struct stat st {};
    if (::stat(pszFilePath, &st) != 0 || !S_ISREG(st.st_mode))
        return kAnswerCannotCopy;
    return CopyFileA(pszFilePath, (folder / name).string().c_str(), FALSE) ? kAnswerOk
                                                                           : kAnswerCannotWrite;
}

} // namespace standin
