// The run's private folder in a destination folder, where its copies are made before they
// are moved into place: empty at first, so that each new name is cheap to make, and held
// open by the run without delete sharing, which is how another run tells it is alive.
#pragma once

#include <string>

// The private folder for the folder that holds target (both extended-length paths), with
// its last separator; made on the first call for that folder, after the folders that
// killed runs left there are removed. Empty when it cannot be made. Any thread.
std::wstring AfxRunFolderFor(const std::wstring& target);
