// CStdioFile: a buffered file read and written in text mode when opened with typeText.
// Text mode is the same on every platform: each "\n" written becomes CR LF; on reading,
// CR LF and a bare LF end a line and a 0x1A byte ends the file.
#pragma once

#include "platform/File.h"
#include "platform/String.h"

#include <memory>

class CStdioFile : public CFile {
public:
    CStdioFile();
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    // Writes what is still buffered, then closes the file.
    void Close() override;

    // The next line without its line end; FALSE at the end of the file (or on a read
    // failure, which HasFailed then tells) when no line is left. A line longer than a
    // CString can hold (INT_MAX bytes) is a read failure.
    BOOL ReadString(CString& rString);
    // Writes the text, translating each "\n" in text mode. Does nothing unless open.
    void WriteString(LPCTSTR lpsz);

    // Writes out what every open file still holds in its buffer, for a process about to end
    // abnormally: the lines written so far reach the disk.
    static void FlushAll();

private:
    BOOL Fill();
    void Flush();

    static constexpr UINT kBufferSize = 64 * 1024;
    std::unique_ptr<char[]> m_buffer;
    UINT m_nBegin = 0;
    UINT m_nEnd = 0;
    BOOL m_bText = FALSE;
    BOOL m_bEof = FALSE;
    BOOL m_bWriting = FALSE;
};
