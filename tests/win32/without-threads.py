#!/usr/bin/env python3
"""usage: without-threads.py PROGRAM ARGS...

Runs PROGRAM (and what it starts) where no thread can be started: a seccomp filter refuses
clone3 as missing, so that the C library falls back to clone, and clone with CLONE_THREAD
as out of resources, for 64-bit and 32-bit processes alike; a new process is still allowed.
"""
import ctypes
import os
import struct
import sys

AUDIT_ARCH_X86_64 = 0xC000003E
AUDIT_ARCH_I386 = 0x40000003
CLONE_THREAD = 0x10000
CLONE3 = 435  # the same number on both
EAGAIN, ENOSYS = 11, 38
LD_W_ABS, JEQ, JSET, RET = 0x20, 0x15, 0x45, 0x06
RET_ERRNO, RET_ALLOW = 0x00050000, 0x7FFF0000
PR_SET_SECCOMP, PR_SET_NO_NEW_PRIVS, SECCOMP_MODE_FILTER = 22, 38, 2
NR, ARCH, ARG0 = 0, 4, 16  # offsets in struct seccomp_data


def stmt(code, k):
    return struct.pack("HBBI", code, 0, 0, k)


def jump(code, k, if_true, if_false):
    return struct.pack("HBBI", code, if_true, if_false, k)


def filter_program():
    program = []
    for arch, clone in ((AUDIT_ARCH_X86_64, 56), (AUDIT_ARCH_I386, 120)):
        refusals = [
            stmt(LD_W_ABS, NR),
            jump(JEQ, CLONE3, 0, 1),
            stmt(RET, RET_ERRNO | ENOSYS),
            jump(JEQ, clone, 0, 3),
            stmt(LD_W_ABS, ARG0),
            jump(JSET, CLONE_THREAD, 0, 1),
            stmt(RET, RET_ERRNO | EAGAIN),
            stmt(RET, RET_ALLOW),
        ]
        program += [stmt(LD_W_ABS, ARCH), jump(JEQ, arch, 0, len(refusals))] + refusals
    program.append(stmt(RET, RET_ALLOW))
    return program


class SockFprog(ctypes.Structure):
    _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.c_void_p)]


def main():
    program = filter_program()
    code = ctypes.create_string_buffer(b"".join(program))
    fprog = SockFprog(len(program), ctypes.addressof(code))
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl.argtypes = [ctypes.c_int] + [ctypes.c_ulong] * 4
    if (libc.prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 or
            libc.prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, ctypes.addressof(fprog), 0, 0) != 0):
        sys.exit("without-threads.py: seccomp: " + os.strerror(ctypes.get_errno()))
    os.execvp(sys.argv[1], sys.argv[1:])


main()
