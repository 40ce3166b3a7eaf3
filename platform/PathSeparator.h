// The separator between the folders of a path on this platform, as a one-byte string.
#pragma once

#if defined(_WIN32)
inline constexpr const char AFX_PATH_SEPARATOR[] = "\\";
#else
inline constexpr const char AFX_PATH_SEPARATOR[] = "/";
#endif
