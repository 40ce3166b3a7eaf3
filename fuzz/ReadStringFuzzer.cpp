// CStdioFile::ReadString over any bytes, read from a memory file as the notes dialog reads
// its text. In text mode the lines are the input up to its first 0x1A, split at LF with one
// CR before each LF dropped, so that joined with CR LF they give back that text with each
// CR LF as LF. In binary mode they are the whole input split at LF. The first byte chooses
// the mode and may put the rest across the end of the reader's 64 KiB buffer.
#include "platform/StdioFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> ExpectedLines(std::string_view text, bool bText) {
    if (bText)
        text = text.substr(0, text.find('\x1A'));
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string line(text.substr(0, lf));
        if (lf == std::string_view::npos) {
            lines.push_back(line);
            break;
        }
        if (bText && line.ends_with('\r'))
            line.pop_back();
        lines.push_back(line);
        text.remove_prefix(lf + 1);
    }
    return lines;
}

std::string CrLfAsLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = ::memfd_create("text", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || size == 0)
        return 0;
    const unsigned mode = data[0];
    const bool bText = (mode & 1) == 0;
    std::string input;
    if ((mode & 2) != 0)
        input.assign(64 * 1024 - (mode >> 2), 'x');
    input.append(reinterpret_cast<const char*>(data + 1), size - 1);
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, input.data(), input.size(), 0) != static_cast<ssize_t>(input.size()))
        return 0;

    CStdioFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | (bText ? CFile::typeText : CFile::typeBinary)))
        std::abort();
    std::vector<std::string> lines;
    std::string joined;
    CString line;
    while (file.ReadString(line)) {
        lines.emplace_back(line.View());
        joined += lines.back() + "\r\n";
    }
    if (file.HasFailed() || lines != ExpectedLines(input, bText))
        std::abort();
    if (bText) {
        std::string text = CrLfAsLf(std::string_view(input).substr(0, input.find('\x1A')));
        if (!text.empty() && !text.ends_with('\n'))
            text += '\n';
        if (CrLfAsLf(joined) != text)
            std::abort();
    }
    return 0;
}
