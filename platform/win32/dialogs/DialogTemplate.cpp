// The extended dialog template: a header, then one item per control, each item starting on a
// DWORD boundary; strings are NUL-terminated UTF-16, a menu or class of 0 means none.
#include "platform/win32/dialogs/DialogTemplate.h"

#include <cstring>
#include <string>

namespace {

class CTemplateWriter {
public:
    void Word(WORD value) { m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void Dword(DWORD value) { m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void Short(short value) { Word(static_cast<WORD>(value)); }
    // A text in the ANSI code page, as the NUL-terminated UTF-16 the template holds.
    void Text(const std::string& text) {
        if (!text.empty()) {
            const int nChars = ::MultiByteToWideChar(CP_ACP, 0, text.data(),
                                                     static_cast<int>(text.size()), nullptr, 0);
            std::wstring wide(static_cast<std::size_t>(nChars), L'\0');
            ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                  wide.data(), nChars);
            for (wchar_t c : wide)
                Word(static_cast<WORD>(c));
        }
        Word(0);
    }
    void AlignToDword() {
        while (m_bytes.size() % sizeof(DWORD) != 0)
            m_bytes.push_back('\0');
    }
    std::vector<DWORD> Take() {
        AlignToDword();
        std::vector<DWORD> words(m_bytes.size() / sizeof(DWORD));
        std::memcpy(words.data(), m_bytes.data(), m_bytes.size());
        return words;
    }

private:
    std::string m_bytes;
};

constexpr WORD kExtendedVersion = 1;
constexpr WORD kExtendedSignature = 0xFFFF;

} // namespace

std::vector<DWORD> AfxBuildDialogTemplate(const AfxWindow& dialog) {
    CTemplateWriter out;
    out.Word(kExtendedVersion);
    out.Word(kExtendedSignature);
    out.Dword(0); // help id
    out.Dword(0); // extended style
    out.Dword(dialog.dwStyle);
    out.Word(static_cast<WORD>(dialog.children.size()));
    out.Short(dialog.x);
    out.Short(dialog.y);
    out.Short(dialog.cx);
    out.Short(dialog.cy);
    out.Word(0); // no menu
    out.Word(0); // the dialog class
    out.Text(dialog.text);
    if ((dialog.dwStyle & DS_SETFONT) != 0) {
        out.Word(dialog.wPointSize);
        out.Word(FW_NORMAL);
        out.Word(MAKEWORD(FALSE, DEFAULT_CHARSET)); // not italic; the default character set
        out.Text(dialog.fontFace);
    }
    for (const auto& control : dialog.children) {
        out.AlignToDword();
        out.Dword(0); // help id
        out.Dword(0); // extended style
        out.Dword(control->dwStyle);
        out.Short(control->x);
        out.Short(control->y);
        out.Short(control->cx);
        out.Short(control->cy);
        out.Dword(static_cast<DWORD>(control->nID));
        out.Text(control->className);
        // An edit box gets its text once it is made: one of 32,767 characters or more in
        // the template is a control that cannot be created.
        out.Text(control->kind == AfxWindowKind::Edit ? std::string() : control->text);
        out.Word(0); // no creation data
    }
    return out.Take();
}
