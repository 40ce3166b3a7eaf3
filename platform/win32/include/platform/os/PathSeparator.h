// The separator between folders here.
#pragma once

inline constexpr const char AFX_PATH_SEPARATOR[] = "\\";
