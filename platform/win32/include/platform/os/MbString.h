// The run-time library's multi-byte string comparisons: the run-time's own.
#pragma once

#include <mbstring.h>
