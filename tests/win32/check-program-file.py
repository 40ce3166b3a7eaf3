#!/usr/bin/python3
"""Reads QELPcopy.exe as the loader and an installer read it: a windowed program (no
console of its own) with no link time in its header; a version resource with the project's
version, maker and copyright line (the licence's); a manifest that names the systems from
Vista to Windows 10 and 11, scales per monitor with the older whole-system setting beside it,
runs with its caller's rights and keeps the system's code page; and an import table that
names none of the manager's libraries, by ordinal or by name, for the loader to bind (the
program binds them itself), none of the window system's (delay-loaded), and no function
that is not in the list of those checked against the oldest Windows it runs on.
usage: check-program-file.py PROGRAM VERSION LICENSE CHECKED-IMPORTS"""
import re
import sys
import xml.etree.ElementTree as ElementTree

import pefile

program, version, licence, checked_imports = sys.argv[1:5]
pe = pefile.PE(program)
failures = []

if pe.FILE_HEADER.TimeDateStamp != 0:
    failures.append(f"link time {pe.FILE_HEADER.TimeDateStamp} in the header, not 0")

if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
    failures.append(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not the windowed one (2)")

strings = {}
for info in getattr(pe, "FileInfo", []):
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
copyright = next(line for line in open(licence) if line.startswith("Copyright "))
copyright = copyright.rstrip("\n")
want = {"ProductName": "QELPcopy", "InternalName": "QELPcopy",
        "OriginalFilename": "QELPcopy.exe", "FileVersion": version, "ProductVersion": version,
        "CompanyName": re.sub(r"^Copyright \(c\) [0-9, -]+ ", "", copyright),
        "LegalCopyright": copyright + "; MIT License"}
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

RT_MANIFEST = 24
manifests = [entry for entry in getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None).entries
             if entry.id == RT_MANIFEST] if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
if not manifests:
    failures.append("no manifest resource")
else:
    data = manifests[0].directory.entries[0].directory.entries[0].data.struct
    manifest = ElementTree.fromstring(pe.get_data(data.OffsetToData, data.Size))
    def texts(tag):
        return [e.text if e.text else e.attrib for e in manifest.iter() if e.tag.endswith("}" + tag)]
    systems = {e.attrib.get("Id") for e in manifest.iter() if e.tag.endswith("}supportedOS")}
    want_systems = {"{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Vista",
                    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
                    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
                    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
                    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11"}
    for system, name in want_systems.items():
        if system not in systems:
            failures.append(f"the manifest does not name Windows {name} ({system})")
    for tag, value in (("dpiAwareness", "PerMonitorV2"), ("dpiAware", "true")):
        if [t.strip() for t in texts(tag)] != [value]:
            failures.append(f"the manifest's {tag} is {texts(tag)}, not {value}")
    levels = [e.attrib.get("level") for e in manifest.iter()
              if e.tag.endswith("}requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        failures.append(f"the manifest's execution level is {levels}, not asInvoker")
    if texts("activeCodePage"):
        failures.append("the manifest sets a code page of its own")

never_at_start = {"userdata.dll", "instaide.dll", "hsapi.dll",
                  "user32.dll", "gdi32.dll", "comctl32.dll"}
for table in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
    for entry in getattr(pe, table, []):
        name = entry.dll.decode().lower()
        if name in never_at_start and (table == "DIRECTORY_ENTRY_IMPORT" or
                                       name in {"userdata.dll", "instaide.dll", "hsapi.dll"}):
            failures.append(f"{entry.dll.decode()} is in the program's {table}")

checked = {line.strip() for line in open(checked_imports) if not line.startswith("#")}
for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
    for function in entry.imports:
        name = f"{entry.dll.decode().lower()} {(function.name or b'').decode()}"
        if function.name and name not in checked:
            failures.append(f"{name} is not checked against the oldest Windows: see "
                            f"{checked_imports}")

for failure in failures:
    print("FAIL:", failure)
print(f"{program}: subsystem {pe.OPTIONAL_HEADER.Subsystem}, version {strings.get('FileVersion')},"
      f" imports {[e.dll.decode() for e in getattr(pe, 'DIRECTORY_ENTRY_IMPORT', [])]}")
sys.exit(1 if failures else 0)
