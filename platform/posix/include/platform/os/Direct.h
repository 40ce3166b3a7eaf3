// The run-time library's folder creation, with the linkage the run-time's headers give it.
#pragma once

extern "C" int _mkdir(const char* dirname);
