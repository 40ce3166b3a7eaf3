/*
 * Runs part of a test in a forked child and narrows what a process may do, through a seccomp
 * filter or its processor affinity. A filter cannot be taken off again, so RefuseSystemCalls
 * belongs in the body given to RunInChild. The affinity functions share no state and ask the
 * kernel for the present set each time.
 */
#include "tests/support/ChildProcess.h"

#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

int RunInChild(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    // _exit skips exit handlers and stdio buffers copied from the parent, so the runner's pending
    // output is not written twice.
    if (pid == 0)
        ::_exit(body() ? 0 : 1);
    // Stays -1 when fork fails, which WIFEXITED does not take for an exit.
    int status = -1;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return status;
}

// A seccomp filter: for each refused call, compare the call number and, with flags, test
// the argument's low 32 bits; everything else is allowed.
bool RefuseSystemCalls(const std::vector<SystemCallRefusal>& refusals) {
    std::vector<sock_filter> program;
    for (const SystemCallRefusal& refusal : refusals) {
        const bool bFlags = refusal.uFlags != 0;
        // Loaded anew for each refusal, because a flags test leaves the argument in the
        // accumulator.
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        // A mismatch skips the rest of this refusal: 3 instructions with flags (load, test,
        // return), 1 without.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K,
                                   static_cast<unsigned>(refusal.nSyscall), 0,
                                   static_cast<__u8>(bFlags ? 3 : 1)));
        if (bFlags) {
            program.push_back(
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                         static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * refusal.nArg)));
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, refusal.uFlags, 0, 1));
        }
        program.push_back(
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(refusal.nError)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // Without privileges the kernel takes a filter only after no_new_privs is set.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set))
                                                         : 1;
}

bool OnProcessors(unsigned nCount) {
    cpu_set_t all;
    CPU_ZERO(&all);
    if (::sched_getaffinity(0, sizeof all, &all) != 0)
        return false;
    cpu_set_t some;
    CPU_ZERO(&some);
    // With processors 2, 3 and 5 allowed, nCount 2 picks 2 and 3; nCount 0 picks none and gives
    // false.
    for (int cpu = 0, nTaken = 0; cpu < CPU_SETSIZE && nTaken < static_cast<int>(nCount); ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &some);
            ++nTaken;
        }
    return CPU_COUNT(&some) > 0 && ::sched_setaffinity(0, sizeof some, &some) == 0;
}

bool OnOneProcessor() {
    return OnProcessors(1);
}
