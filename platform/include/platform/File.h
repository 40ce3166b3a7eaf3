// CFile: an unbuffered file of the operating system, opened with the framework's flags.
#pragma once

#include "platform/Windows.h"

class CFileException;

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Opens the file; FALSE when it cannot be opened (a folder cannot be opened as a file).
    // With modeCreate a symbolic link at the name is replaced by the file, never followed.
    // The share bits are the framework's where the system locks files (no bits, the
    // compatibility mode, is exclusive access); POSIX files are never locked.
    // The exception record is never filled: failures are reported by the result alone.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Closes the file when it is open; a second call does nothing.
    virtual void Close();
    BOOL IsOpen() const { return m_hFile >= 0 ? TRUE : FALSE; }

    // Reads up to nCount bytes; the number read, 0 at the end of the file or on failure
    // (which also sets the failure flag).
    UINT Read(void* lpBuf, UINT nCount);
    // Writes all nCount bytes; FALSE (and the failure flag) when they could not be written.
    BOOL Write(const void* lpBuf, UINT nCount);
    // TRUE once a read or write of this file has failed since it was opened.
    BOOL HasFailed() const { return m_bFailed; }

protected:
    int m_hFile = -1;
    BOOL m_bFailed = FALSE;
};
