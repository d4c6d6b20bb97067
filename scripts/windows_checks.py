#!/usr/bin/env python3
"""Reads Windows files back on Linux for scripts/windows.py, which imports it;
it also runs alone:

    scripts/windows_checks.py resources <kelvaro.exe> <version, e.g. 1.0.0>
        Reads the resources back with mingw-w64's windres and checks what
        Windows takes from them: the icon, the version details Explorer shows,
        and the manifest (Windows 10/11, per-monitor DPI awareness, no
        elevation). Prints one line for each thing checked; exits 1 at the
        first that is wrong.
    scripts/windows_checks.py shortcut <file.lnk>
        Prints the target and the working folder of a shortcut, one a line.
    scripts/windows_checks.py registry <user.reg> <key>
        Prints the values of one key of a Wine registry file as name=value
        lines (texts decoded, numbers as dword:...); exits 1 without the key.
"""
import struct
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
DESCRIPTION = "视力检查记录表"
# Explorer shows both under Properties -> Details, and SmartScreen names the
# company; the setup program's own details say the same.
COMPANY = "Kelvaro"
COPYRIGHT = "© 2026 Kelvaro"


class CheckFailed(Exception):
    """A read-back that found something wrong; the text says what."""


def fail(message):
    raise CheckFailed(message)


# Where each detail checked goes: printed when run alone, into the log when
# scripts/windows.py calls.
report = print


def checked(message):
    report("  ok: " + message)


def resource_script(exe):
    try:
        return subprocess.run(["x86_64-w64-mingw32-windres", "-i", exe, "-O", "rc"], check=True,
                              capture_output=True, text=True).stdout
    except subprocess.CalledProcessError as error:
        fail("windres could not read the resources of %s: %s" % (exe, error.stderr.strip()))


def rc_units(literal):
    """The code units of one windres string literal: "..." holding UTF-8 bytes (""
    for a quote, octal or \\x escapes for the rest), or L"..." with \\xNNNN for
    each character beyond ASCII."""
    wide = literal.startswith("L")
    body = literal[2:-1] if wide else literal[1:-1]
    plain = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"'}
    units, i = [], 0
    while i < len(body):
        char = body[i]
        if char == '"' and body[i + 1:i + 2] == '"':
            units.append(ord('"'))
            i += 2
        elif char != "\\":
            units.append(ord(char))
            i += 1
        elif body[i + 1] in plain:
            units.append(ord(plain[body[i + 1]]))
            i += 2
        elif body[i + 1] == "x":
            digits = re.match(r"[0-9a-fA-F]{1,4}", body[i + 2:]).group(0)
            units.append(int(digits, 16))
            i += 2 + len(digits)
        else:
            digits = re.match(r"[0-7]{1,3}", body[i + 1:]).group(0)
            units.append(int(digits, 8))
            i += 1 + len(digits)
    return wide, units


def rc_string(literal):
    wide, units = rc_units(literal)
    return "".join(map(chr, units)) if wide else bytes(units).decode("utf-8")


def rc_bytes(literal):
    wide, units = rc_units(literal)
    if wide:
        fail("a wide string where bytes were expected: " + literal)
    return bytes(units)


def block(script, header):
    """The lines between BEGIN and its END after `header`."""
    start = script.find(header)
    if start < 0:
        return None
    lines = script[start:].splitlines()[1:]
    if not lines or lines[0].strip() != "BEGIN":
        return None
    depth, body = 0, []
    for line in lines:
        word = line.strip()
        depth += (word == "BEGIN") - (word == "END")
        if depth == 0:
            return body
        if word != "BEGIN" or depth > 1:
            body.append(line)
    return None


def check_version(script, version):
    numbers = ", ".join(version.split(".") + ["0"])
    for key in ("FILEVERSION", "PRODUCTVERSION"):
        if not re.search(r"^\s*%s %s\s*$" % (key, re.escape(numbers)), script, re.M):
            fail("%s is not %s" % (key, numbers))
    checked("FILEVERSION and PRODUCTVERSION %s" % numbers)
    values = {}
    for match in re.finditer(r'VALUE "(\w+)", (L?"(?:[^"]|"")*")', script):
        values[match.group(1)] = rc_string(match.group(2))
    wanted = {"ProductName": "Kelvaro", "FileDescription": DESCRIPTION, "FileVersion": version,
              "ProductVersion": version, "OriginalFilename": "kelvaro.exe", "CompanyName": COMPANY,
              "LegalCopyright": COPYRIGHT}
    for key, text in wanted.items():
        if values.get(key) != text:
            fail('%s is "%s", not "%s"' % (key, values.get(key), text))
        checked('%s "%s"' % (key, text))
    if not re.search(r'VALUE "Translation", 0x804, 1200', script):
        fail("the version details are not marked Simplified Chinese, Unicode")
    checked("the details are Simplified Chinese (0x804), Unicode (1200)")


def check_manifest(script):
    body = block(script, "1 24 /* RT_MANIFEST */")
    if body is None:
        fail("no manifest (resource 1 of type 24)")
    # The manifest's bytes may be cut anywhere into literals: join them first.
    raw = b"".join(rc_bytes(line.strip().rstrip(",")) for line in body if line.strip())
    text = raw.decode("utf-8")
    try:
        root = ElementTree.fromstring(text.encode("utf-8"))
    except ElementTree.ParseError as error:
        fail("the manifest is no well-formed XML: %s" % error)
    checked("an application manifest, well-formed XML")

    def find(path):
        return root.findall(path, {"v1": "urn:schemas-microsoft-com:asm.v1",
                                   "v3": "urn:schemas-microsoft-com:asm.v3",
                                   "c": "urn:schemas-microsoft-com:compatibility.v1",
                                   "w5": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                   "w16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"})

    systems = [element.get("Id") for element in find("c:compatibility/c:application/c:supportedOS")]
    if WINDOWS_10_AND_11 not in systems:
        fail("Windows 10/11 is not among the supported systems %s" % systems)
    checked("supportedOS Windows 10/11 %s" % WINDOWS_10_AND_11)
    settings = "v3:application/v3:windowsSettings/"
    aware = [element.text.strip().lower() for element in find(settings + "w5:dpiAware")]
    if aware != ["true/pm"]:
        fail("dpiAware is %s, not true/pm" % aware)
    checked("dpiAware true/pm (per monitor, as Qt 5.15 asks for itself)")
    awareness = [element.text for element in find(settings + "w16:dpiAwareness")]
    if len(awareness) != 1 or [word.strip() for word in awareness[0].split(",")][:1] != ["PerMonitorV2"]:
        fail("dpiAwareness is %s, not PerMonitorV2 first" % awareness)
    checked("dpiAwareness %s" % awareness[0])
    levels = [element.get("level") for element in
              find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        fail("requestedExecutionLevel is %s, not asInvoker" % levels)
    checked("requestedExecutionLevel asInvoker (no administrator)")


def shortcut(path):
    """The target and working folder of a shell link (the .lnk format)."""
    data = open(path, "rb").read()
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        fail("%s is no shortcut" % path)
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 0x1:  # an item list, which the link info repeats as a path
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    target = ""
    if flags & 0x2:
        size, header, _, _, base = struct.unpack_from("<IIIII", data, offset)
        if header >= 0x24:
            start = offset + struct.unpack_from("<I", data, offset + 0x1C)[0]
            end = start
            while data[end:end + 2] != b"\0\0":
                end += 2
            target = data[start:end].decode("utf-16-le")
        else:
            target = data[offset + base:data.index(b"\0", offset + base)].decode("latin-1")
        offset += size
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, offset)[0]
            width = 2 if flags & 0x80 else 1
            raw = data[offset + 2:offset + 2 + count * width]
            strings[name] = raw.decode("utf-16-le" if width == 2 else "latin-1")
            offset += 2 + count * width
    # Counted strings may carry their terminating NUL.
    return target.rstrip("\0"), strings.get("folder", "").rstrip("\0")


def registry(path, key):
    """One key of a Wine registry file (user.reg), [key] then "name"=value lines, as a
    dict of name to value (texts decoded, numbers as dword:...); None without the key."""
    wanted = "[" + key.replace("\\", "\\\\") + "]"
    lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
    for index, line in enumerate(lines):
        if line.split(" ")[0].lower() == wanted.lower():
            break
    else:
        return None
    values = {}
    for line in lines[index + 1:]:
        if line.startswith("["):
            break
        match = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
        if not match:
            continue
        name, value = match.group(1), match.group(2)
        if value.startswith('"'):
            value = re.sub(r"\\x([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), value[1:-1])
            value = value.replace('\\"', '"').replace("\\\\", "\\")
        values[name] = value
    return values


def check_resources(exe, version):
    """Every resource check of kelvaro.exe; raises CheckFailed at the first that is wrong."""
    script = resource_script(exe)
    if "RT_GROUP_ICON" not in script:
        fail("no icon")
    checked("the program's icon")
    check_version(script, version)
    check_manifest(script)


def main():
    try:
        run_alone()
    except CheckFailed as error:
        print("  FAILED: %s" % error)
        sys.exit(1)


def run_alone():
    if len(sys.argv) == 4 and sys.argv[1] == "resources":
        check_resources(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "shortcut":
        print("\n".join(shortcut(sys.argv[2])))
    elif len(sys.argv) == 4 and sys.argv[1] == "registry":
        values = registry(sys.argv[2], sys.argv[3])
        if values is None:
            sys.exit(1)
        for name, value in values.items():
            print("%s=%s" % (name, value))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
