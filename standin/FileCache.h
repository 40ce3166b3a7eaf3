// A store file parsed once and again only when it has changed, so that a call costs a look
// at the file's stamp rather than a reading of the whole file.
#pragma once

#include "standin/ReadFileText.h"
#include "standin/StoreFile.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace standin {

template <typename Parsed> class FileCache {
public:
    using Parse = Parsed (*)(std::string_view text);

    explicit FileCache(Parse parse) : m_parse(parse) {}

    // What the file at the path holds now, parsed; a file that is missing, not a regular
    // file or unreadable parses as empty text.
    std::shared_ptr<const Parsed> Get(const std::filesystem::path& path) {
        const std::lock_guard lock(m_mutex);
        // Stamped before it is read: a change while it is read shows in the next stamp.
        std::optional<FileStamp> stamp = StampFile(path);
        if (m_parsed && path == m_path && IsUnchanged(stamp))
            return m_parsed;
        m_parsed = std::make_shared<const Parsed>(m_parse(ReadFileText(path).value_or("")));
        m_path = path;
        m_stamp = std::move(stamp);
        return m_parsed;
    }

private:
    bool IsUnchanged(const std::optional<FileStamp>& stamp) const {
        if (!stamp || !m_stamp)
            return !stamp && !m_stamp;
        return m_stamp->bSettled && *stamp == *m_stamp;
    }

    Parse m_parse;
    std::mutex m_mutex;
    std::filesystem::path m_path;
    std::optional<FileStamp> m_stamp; // empty when the file was missing or no regular file
    std::shared_ptr<const Parsed> m_parsed;
};

} // namespace standin
