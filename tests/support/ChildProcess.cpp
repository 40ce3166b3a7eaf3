/*
 * Forks children for test bodies and narrows what a process may do, by a seccomp filter or by
 * processor affinity. Neither restriction is undone here, so both belong inside a RunInChild body.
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
    if (pid == 0)
        ::_exit(body() ? 0 : 1);
    // Stays -1 when the fork fails, which does not read as a normal exit.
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
        // Loaded anew for each refusal, since a flag test overwrites the accumulator with an
        // argument.
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        // A mismatch jumps to the next refusal: over 3 instructions (load, bit test, return) with
        // flags, or over the return alone.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K,
                                   static_cast<unsigned>(refusal.nSyscall), 0,
                                   static_cast<__u8>(bFlags ? 3 : 1)));
        if (bFlags) {
            // Arguments are 8 bytes each, so nArg 2 is read 16 bytes into args.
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
    // Without no_new_privs the kernel refuses a filter from an unprivileged process.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

bool OnOneProcessor() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &set))
            continue;
        // Reusing the set is fine, as the loop returns right after.
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        return ::sched_setaffinity(0, sizeof set, &set) == 0;
    }
    return false;
}
