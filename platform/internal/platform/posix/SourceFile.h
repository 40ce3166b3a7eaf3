// The file a copy reads, on POSIX: open for reading from the start of its copy to its end, so
// that a change made meanwhile can be told.
#pragma once

#include "platform/posix/Descriptor.h"

#include <sys/stat.h>

class CSourceFile {
public:
    // Opens the regular file at path, or the one a link there names; FALSE when it cannot be
    // read or is no regular file (a folder, a device, a FIFO, which is never waited for).
    bool Open(const char* path);

    int Get() const { return m_fd.Get(); }
    // What the file was when it was opened.
    const struct stat& Stat() const { return m_st; }
    // FALSE when the file shows a change since it was opened, or may have changed without
    // showing it, which a copy made meanwhile may hold half of.
    bool Unchanged() const;

    // Whether after shows the file as before did: the same size, modification time and
    // change time, to the nanosecond.
    static bool ShowsNoChange(const struct stat& before, const struct stat& after);

private:
    CDescriptor m_fd;
    struct stat m_st {};
    bool m_bLeased = false;   // held a read lease from the start
    bool m_bWritable = false; // open for writing elsewhere when it was opened
};
