// The run-time library's multi-byte string comparisons and search.
//
// _mbsicmp compares two zero-terminated strings ignoring letter case, _mbscmp byte by
// byte; both give <0, 0 or >0. Bytes of 0x80 and above belong to multi-byte characters
// and are compared as they stand. _mbsrchr finds the last character ch, never a byte of a
// multi-byte character that happens to equal it (a trail byte 0x5C is no backslash); null
// when there is none.
#pragma once

#include "platform/os/MbString.h"
