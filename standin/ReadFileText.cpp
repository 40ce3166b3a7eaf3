/*
 * Opens a store file for reading and passes on a failed opening or reading as an empty optional.
 */
#include "standin/ReadFileText.h"

#include "standin/StoreFile.h"

namespace standin {

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
    std::optional<StoreFile> file = StoreFile::Open(path, StoreFile::Access::kRead);
    return file ? file->ReadAll() : std::nullopt;
}

} // namespace standin
