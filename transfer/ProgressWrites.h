// What the file loops write into the progress window (g_pProgressDlg must be open).
#pragma once

#include "platform/String.h"

// Starts a step: the bar's range from 0 to nMatches - 1 (its low 16 bits, as the bar
// takes it) and the status line.
void BeginProgressStep(int nMatches, const CString& strStatus);
// Before each file: the bar's position, the files done so far, then the file's path.
void ShowProgressFile(int nDone, const CString& strFilePath);
