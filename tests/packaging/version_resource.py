#!/usr/bin/python3
"""Checks the VERSIONINFO resource of Windows binaries: the fixed file and product versions and
the FileVersion, ProductVersion and CompanyName strings carry the project's version and vendor.
   version_resource.py VERSION FILE.dll|FILE.exe..."""
import sys

import pefile

VENDOR = "Velmora International"


def check(path, version):
    numbers = [int(part) for part in version.split(".")] + [0, 0, 0]
    ms = numbers[0] << 16 | numbers[1]
    ls = numbers[2] << 16 | numbers[3]
    pe = pefile.PE(path)
    problems = []
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        return [f"{path}: no VERSIONINFO resource"]
    fixed = fixed[0]
    if (fixed.FileVersionMS, fixed.FileVersionLS) != (ms, ls):
        problems.append(f"{path}: file version {fixed.FileVersionMS:#x},{fixed.FileVersionLS:#x}")
    if (fixed.ProductVersionMS, fixed.ProductVersionLS) != (ms, ls):
        problems.append(f"{path}: product version {fixed.ProductVersionMS:#x}")
    strings = {}
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    expected = {"FileVersion": version, "ProductVersion": version, "CompanyName": VENDOR,
                "ProductName": "Undulo"}
    for key, value in expected.items():
        if strings.get(key) != value:
            problems.append(f"{path}: {key} is {strings.get(key)!r}, not {value!r}")
    return problems


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    problems = [p for path in sys.argv[2:] for p in check(path, sys.argv[1])]
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
