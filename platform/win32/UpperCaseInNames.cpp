#include "platform/Wildcard.h"

// ASCII letters alone, until the system's own rule for names is asked.
char32_t AfxUpperCaseInNames(char32_t ch) {
    return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch;
}
