// The run-time library's multi-byte string comparisons, with the linkage the run-time's
// headers give them.
#pragma once

extern "C" {
int _mbsicmp(const unsigned char* string1, const unsigned char* string2);
int _mbscmp(const unsigned char* string1, const unsigned char* string2);
unsigned char* _mbsrchr(const unsigned char* string, unsigned int ch);
}
