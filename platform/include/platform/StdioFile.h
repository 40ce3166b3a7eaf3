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

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

    // The next line without its line end; FALSE at the end of the file (or on a read
    // failure, which HasFailed then tells) when no line is left. A line longer than 64 MiB,
    // or than the memory left can hold, is a read failure.
    BOOL ReadString(CString& rString);
    // Writes the text, translating each "\n" in text mode, and hands it to the file before
    // returning. Does nothing unless open.
    void WriteString(LPCTSTR lpsz);

private:
    BOOL Fill();
    // ReadString without its guard against memory running out.
    BOOL ReadLine(CString& rString);
    void Flush();

    static constexpr UINT kBufferSize = 64 * 1024;
    std::unique_ptr<char[]> m_buffer;
    UINT m_nBegin = 0;
    UINT m_nEnd = 0;
    BOOL m_bText = FALSE;
    BOOL m_bEof = FALSE;
};
