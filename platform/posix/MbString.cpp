#include "platform/MbString.h"

#include <cstring>

namespace {

unsigned char FoldAscii(unsigned char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

} // namespace

int _mbsicmp(const unsigned char* string1, const unsigned char* string2) {
    for (;; ++string1, ++string2) {
        const unsigned char a = FoldAscii(*string1);
        const unsigned char b = FoldAscii(*string2);
        if (a != b || a == 0)
            return a - b;
    }
}

int _mbscmp(const unsigned char* string1, const unsigned char* string2) {
    for (;; ++string1, ++string2) {
        if (*string1 != *string2 || *string1 == 0)
            return *string1 - *string2;
    }
}

// Here text is UTF-8 (or single bytes), where no byte of a multi-byte character is below
// 0x80: the last byte that equals ch is the last character.
unsigned char* _mbsrchr(const unsigned char* string, unsigned int ch) {
    return reinterpret_cast<unsigned char*>(const_cast<char*>(
        std::strrchr(reinterpret_cast<const char*>(string), static_cast<int>(ch))));
}
