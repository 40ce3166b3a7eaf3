// The run-time library's multi-byte string comparisons. Bytes of 0x80 and above belong to
// multi-byte characters and are compared as they stand; only ASCII letters fold case.
#pragma once

// Compares two zero-terminated strings ignoring ASCII letter case: <0, 0 or >0.
int _mbsicmp(const unsigned char* string1, const unsigned char* string2);
// Compares two zero-terminated strings byte by byte: <0, 0 or >0.
int _mbscmp(const unsigned char* string1, const unsigned char* string2);
