// Running part of a test in a child process, where it may change what the whole process
// is allowed (limits, refused system calls) without touching the test runner.
#pragma once

#include <functional>
#include <vector>

// Runs body in a forked child that exits with 0 when body returns true and 1 otherwise.
// The child's wait status: killed by a signal is not exited.
int RunInChild(const std::function<bool()>& body);

// One system call the kernel is to refuse with nError, either always or, when uFlags is
// not 0, only when argument nArg has one of those bits.
struct SystemCallRefusal {
    long nSyscall;
    int nError;
    unsigned nArg = 0;
    unsigned uFlags = 0;
};

// Makes the kernel refuse these calls for the rest of this process (and its children);
// false when the filter cannot be installed.
bool RefuseSystemCalls(const std::vector<SystemCallRefusal>& refusals);

// The number of processors the calling thread may run on; 1 when it cannot be told.
unsigned UsableProcessors();
// Lets the calling thread (and the threads and children it starts from now on) run on the
// first nCount processors it may run on only; false when the affinity cannot be set.
bool OnProcessors(unsigned nCount);
// Lets this process (and its children) run on the first processor it may run on only; false
// when the affinity cannot be set.
bool OnOneProcessor();
