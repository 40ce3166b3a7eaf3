// Copies already in place whose descriptor and memory are let go of by the threads that make
// copies rather than by the placing thread, on POSIX: closing a linked file ends the unnamed
// file's entry and frees what the workers allocated, which the one thread that places every
// file would otherwise pay for each file.
#pragma once

#include "platform/PreparedCopy.h"

// The placing thread: hands over a placed copy (one with no name of its own left to remove)
// for a thread that makes copies to drop; dropped here at once when no other such thread
// runs, or when as many as are ever kept wait already.
void DropWhenSpent(PreparedCopyPtr pCopy) noexcept;

// A thread that makes copies, before each: drops those handed over. The thread then counts as
// one that drops them, and drops those still waiting when it ends.
void DropSpentCopies() noexcept;
