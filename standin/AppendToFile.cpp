/*
 * Opens a store file, appends once and counts the closing as part of the write's success.
 */
#include "standin/AppendToFile.h"

#include "standin/StoreFile.h"

namespace standin {

bool AppendToFile(const std::filesystem::path& path, std::string_view text) {
    std::optional<StoreFile> file = StoreFile::Open(path, StoreFile::Access::kAppend);
    if (!file)
        return false;
    const bool bWritten = file->Append(text);
    // Close stands first so that it runs even after a failed write.
    return file->Close() && bWritten;
}

} // namespace standin
