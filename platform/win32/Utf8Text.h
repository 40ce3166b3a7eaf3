// The UTF-8 form of wide names, in which the layer's neutral code carries Windows paths: every
// wide name but one with a lone surrogate has one, and it converts back exactly.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 form of text; false when it has a lone surrogate.
bool AfxToUtf8(std::wstring_view text, std::string& rOut);

// The wide form of UTF-8 text; false when it is not valid UTF-8.
bool AfxFromUtf8(std::string_view text, std::wstring& rOut);
