// The run-time library's multi-byte string comparisons.
//
// _mbsicmp compares two zero-terminated strings ignoring letter case, _mbscmp byte by
// byte; both give <0, 0 or >0. Bytes of 0x80 and above belong to multi-byte characters
// and are compared as they stand.
#pragma once

#include "platform/os/MbString.h"
