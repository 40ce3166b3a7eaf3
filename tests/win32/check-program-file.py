#!/usr/bin/python3
"""Reads QELPcopy.exe as the loader and an installer read it: a windowed program (no
console of its own), a version resource with the project's version, and an import table
that names none of the manager's libraries, by ordinal or by name, for the loader to bind
(the program binds them itself) and none of the window system's (delay-loaded).
usage: check-program-file.py PROGRAM VERSION"""
import sys

import pefile

program, version = sys.argv[1], sys.argv[2]
pe = pefile.PE(program)
failures = []

if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
    failures.append(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not the windowed one (2)")

strings = {}
for info in getattr(pe, "FileInfo", []):
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
want = {"ProductName": "QELPcopy", "InternalName": "QELPcopy",
        "OriginalFilename": "QELPcopy.exe", "FileVersion": version, "ProductVersion": version}
for key, value in want.items():
    if strings.get(key) != value:
        failures.append(f"version resource {key} is {strings.get(key)!r}, not {value!r}")
if not strings.get("FileDescription"):
    failures.append("version resource has no FileDescription")
fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, "VS_FIXEDFILEINFO") else None
numbers = [int(n) for n in version.split(".")] + [0] * (4 - len(version.split(".")))
if fixed is None or [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                     fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF] != numbers:
    failures.append("the fixed file version is not " + version)

never_at_start = {"userdata.dll", "instaide.dll", "hsapi.dll",
                  "user32.dll", "gdi32.dll", "comctl32.dll"}
for table in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
    for entry in getattr(pe, table, []):
        name = entry.dll.decode().lower()
        if name in never_at_start and (table == "DIRECTORY_ENTRY_IMPORT" or
                                       name in {"userdata.dll", "instaide.dll", "hsapi.dll"}):
            failures.append(f"{entry.dll.decode()} is in the program's {table}")

for failure in failures:
    print("FAIL:", failure)
print(f"{program}: subsystem {pe.OPTIONAL_HEADER.Subsystem}, version {strings.get('FileVersion')},"
      f" imports {[e.dll.decode() for e in getattr(pe, 'DIRECTORY_ENTRY_IMPORT', [])]}")
sys.exit(1 if failures else 0)
