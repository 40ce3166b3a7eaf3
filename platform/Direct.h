// The run-time library's folder creation.
#pragma once

// Creates one folder (the last level of the path only): 0 on success, -1 on failure,
// an existing folder included.
int _mkdir(const char* dirname);
