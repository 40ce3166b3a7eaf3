#include "platform/MbString.h"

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
