// A handle of the operating system's, closed when it goes.
#pragma once

#include <windows.h>

#include <utility>

class CHandle {
public:
    explicit CHandle(HANDLE h) : m_h(h) {}
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    ~CHandle() { Close(); }

    HANDLE Get() const { return m_h; }
    bool IsValid() const { return m_h != INVALID_HANDLE_VALUE; }
    // Closes now; false when the file system reports a failure on closing.
    bool Close() {
        const HANDLE h = std::exchange(m_h, INVALID_HANDLE_VALUE);
        return h == INVALID_HANDLE_VALUE || ::CloseHandle(h) != 0;
    }

private:
    HANDLE m_h;
};
