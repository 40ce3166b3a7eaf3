// The stack pointer is kept in a register the callee must preserve (ESI) and put back after
// the call, so an operation that removed its arguments and one that left them both return
// to the same stack. The arguments are pushed last first, as both conventions expect.
#include "platform/os/HotSyncCall.h"

asm(R"(
    .text
    .globl _HotSyncCallWords
    .def _HotSyncCallWords; .scl 2; .type 32; .endef
_HotSyncCallWords:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    movl %esp, %esi
    movl 16(%ebp), %ecx
    movl 12(%ebp), %edx
1:
    testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:
    call *8(%ebp)
    movl %esi, %esp
    popl %esi
    popl %ebp
    ret
)");
