#include "platform/posix/CopyData.h"

#include <cerrno>
#include <memory>
#include <new>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

bool IsCopyRangeRefused(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool WriteAll(int out, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(out, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Moves data from the source's offset to the copy's: by the kernel's copy until the file
// systems refuse it, then by sendfile, then by read and write. Once refused, a way is not
// tried again for the rest of the file.
class CDataMover {
public:
    // Moves up to length bytes and adds the count to moved; fewer when the source ends
    // first. FALSE on a failure to read or write.
    bool Move(int in, int out, off_t length, off_t& moved) {
        constexpr off_t kMaxChunk = off_t{1} << 30;
        for (off_t left = length; left > 0;) {
            if (m_way == Way::ReadWrite)
                return MoveByReadWrite(in, out, left, moved);
            const auto chunk = static_cast<std::size_t>(left < kMaxChunk ? left : kMaxChunk);
            const ssize_t n = m_way == Way::Range
                                  ? ::copy_file_range(in, nullptr, out, nullptr, chunk, 0)
                                  : ::sendfile(out, in, nullptr, chunk);
            if (n > 0) {
                left -= n;
                moved += n;
                continue;
            }
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (m_way == Way::Range && IsCopyRangeRefused(errno)) {
                m_way = Way::Send;
                continue;
            }
            if (errno != EINVAL && errno != ENOSYS)
                return false;
            m_way = Way::ReadWrite;
        }
        return true;
    }

    // Reads until the source says it has ended, whatever its size said: files under /proc
    // say 0 and hold more, and the kernel's copy trusts the size.
    bool MoveToEnd(int in, int out) {
        char probe[512];
        ssize_t got;
        do {
            got = ::read(in, probe, sizeof probe);
        } while (got < 0 && errno == EINTR);
        if (got <= 0)
            return got == 0;
        off_t moved = 0;
        return WriteAll(out, probe, static_cast<std::size_t>(got)) &&
               MoveByReadWrite(in, out, kUnbounded, moved);
    }

private:
    static constexpr off_t kUnbounded = static_cast<off_t>(~0ull >> 1);

    static bool MoveByReadWrite(int in, int out, off_t length, off_t& moved) {
        constexpr std::size_t kBufferSize = 256 * 1024;
        const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
        if (!buffer)
            return false;
        for (off_t left = length; left > 0;) {
            const std::size_t want = left < static_cast<off_t>(kBufferSize)
                                         ? static_cast<std::size_t>(left)
                                         : kBufferSize;
            const ssize_t got = ::read(in, buffer.get(), want);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return got == 0;
            if (!WriteAll(out, buffer.get(), static_cast<std::size_t>(got)))
                return false;
            left -= got;
            moved += got;
        }
        return true;
    }

    enum class Way { Range, Send, ReadWrite };
    Way m_way = Way::Range;
};

} // namespace

// A file of size 0 is read until it ends; any other is copied to its size, since one that
// grew or shrank meanwhile fails the check after the copy, which spares every file a read at
// its end. A file with fewer blocks than its size needs has holes: where the file system says
// where they are, only the stretches of data are copied and the holes stay holes in the copy.
bool CopyData(int in, int out, const struct stat& st) {
    CDataMover mover;
    if (st.st_size == 0)
        return mover.MoveToEnd(in, out);
    bool bHoles = st.st_blocks * 512 < st.st_size;
    for (off_t pos = 0; pos < st.st_size;) {
        off_t start = pos;
        off_t end = st.st_size;
        if (bHoles) {
            start = ::lseek(in, pos, SEEK_DATA);
            if (start < 0 && errno == ENXIO) // holes from here to the end
                return ::ftruncate(out, st.st_size) == 0;
            end = start < 0 ? -1 : ::lseek(in, start, SEEK_HOLE);
            if (end < 0) {
                if (pos != 0) // it said before, so this is a failure to read
                    return false;
                bHoles = false;
                start = 0;
                end = st.st_size;
            }
            if (::lseek(in, start, SEEK_SET) < 0 || ::lseek(out, start, SEEK_SET) < 0)
                return false;
        }
        off_t moved = 0;
        if (!mover.Move(in, out, end - start, moved))
            return false;
        if (moved < end - start)
            return true;
        pos = end;
    }
    return true;
}
