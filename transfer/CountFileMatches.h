// The counting pass the file loops make before a step when progress is shown.
#pragma once

#include "platform/FileFind.h"
#include "platform/String.h"

// The number of matches of the pattern that are not directories; 0 when nothing matches.
int CountFileMatches(CFileFind& finder, const CString& strPattern);
