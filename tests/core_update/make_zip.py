#!/usr/bin/python3
"""Writes a zip archive for the extraction tests.

make_zip.py OUT [OPTION | ENTRY]...
  ENTRY       NAME=TEXT   a file entry holding TEXT (deflated)
              NAME/       a folder entry (a name ending in / or \\)
  --unix      entries that follow are made on Unix, mode 0644 (the default)
  --unix-exec entries that follow are made on Unix, mode 0755
  --windows   entries that follow are made on Windows (no Unix mode)
  --stored    entries that follow are stored, not deflated
  --cp932     names that follow are written as Shift_JIS without the UTF-8 flag
  --corrupt NAME   after writing, one byte of NAME's data is changed (its CRC fails)
Names are taken as they are: "..", "\\", leading "/" and "C:" stay in the archive.
"""
import sys
import zipfile

out = sys.argv[1]
system, mode, compress, cp932 = 3, 0o644, zipfile.ZIP_DEFLATED, False
entries, corrupt, patches = [], [], []
args = iter(sys.argv[2:])
for a in args:
    if a == "--unix": system, mode = 3, 0o644
    elif a == "--unix-exec": system, mode = 3, 0o755
    elif a == "--windows": system, mode = 0, 0
    elif a == "--stored": compress = zipfile.ZIP_STORED
    elif a == "--cp932": cp932 = True
    elif a == "--corrupt": corrupt.append(next(args))
    else:
        folder = a.endswith("/") or a.endswith("\\")
        name, text = (a, "") if folder else a.split("=", 1)
        stored_name = name
        if cp932:
            raw = name.encode("cp932")
            # zipfile writes ASCII names without the UTF-8 flag: write a
            # placeholder of the same length and put the Shift_JIS bytes in
            # later. "<index", padding, ">" never occurs inside another one.
            tag = "<%d" % len(patches)
            stored_name = tag + "_" * max(0, len(raw) - len(tag) - 1) + ">"
            assert len(stored_name) == len(raw), "name too short for --cp932"
            patches.append((stored_name.encode(), raw))
        info = zipfile.ZipInfo(stored_name, (2011, 4, 8, 7, 30, 6))
        info.create_system = system
        info.compress_type = zipfile.ZIP_STORED if folder else compress
        info.external_attr = ((0o40755 if folder else 0o100000 | mode) << 16) if system == 3 else (0x10 if folder else 0x20)
        entries.append((info, text, name))

with zipfile.ZipFile(out, "w") as z:
    for info, text, _ in entries:
        z.writestr(info, text)

data = bytearray(open(out, "rb").read())
for placeholder, raw in patches:
    data = bytearray(bytes(data).replace(placeholder, raw))
with zipfile.ZipFile(out) as z:
    for info, _, name in entries:
        if name in corrupt:
            zi = z.getinfo(info.filename)
            # Local header: 30 bytes, then name and extra field, then the data.
            start = zi.header_offset + 30 + len(info.filename.encode()) + int.from_bytes(data[zi.header_offset + 28:zi.header_offset + 30], "little")
            data[start + zi.compress_size // 2] ^= 0x55
open(out, "wb").write(bytes(data))
