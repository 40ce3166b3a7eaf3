// The run-time library's folder creation: the run-time's own.
#pragma once

#include <direct.h>
