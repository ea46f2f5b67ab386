#!/usr/bin/python3
"""Writes seed inputs for a fuzz target from the test fixtures.

  fixture_seeds.py [options] OUTDIR
    --pages DIR       the text pages served from tests/fixtures/DIR (its
                      routes.txt), each in the encoding the server sends
                      (EUC-JP as EUC-JP-MS, Shift_JIS as CP932, as the fixture
                      server writes them); repeatable
    --converted       with each EUC-JP or UTF-8 page also its CP932 form, the
                      text the programs scan after their conversion
    --pictures DIR    the pictures served from tests/fixtures/DIR; repeatable
    --file PATH[:ENC] a file of the source tree (UTF-8 text written in ENC:
                      cp932, euc-jp, utf-8; without ENC its bytes); repeatable
    --http            each seed as the server's whole reply (status line,
                      Content-Type with the charset, Content-Length, body)
    --prefix HEX      bytes put before every seed (the entry's settings); when
                      given more than once, every seed once with each prefix
    --max BYTES       leave out seeds longer than this (after the prefix)

Seeds are named after their source and encoding, so a second run writes the
same files.
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(ROOT, "tests", "fixtures")
ICONV = {"cp932": "CP932", "euc-jp": "EUC-JP-MS"}
ROUTE_ENC = {"shift_jis": "cp932", "euc-jp": "euc-jp", "utf-8": "utf-8", "bytes": None}
CHARSET = {"cp932": "Shift_JIS", "euc-jp": "EUC-JP", "utf-8": "UTF-8"}
PICTURE = {".png": "image/png", ".gif": "image/gif", ".jpg": "image/jpeg"}


def encode(path, enc):
    with open(path, "rb") as f:
        data = f.read()
    if enc is None or enc == "utf-8":
        return data
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", ICONV[enc], path], check=True,
                          stdout=subprocess.PIPE).stdout


def routes(folder):
    """(file, encoding) of every route of the folder and its sub-folders' routes.txt."""
    found = []
    for dirpath, _, names in sorted(os.walk(os.path.join(FIXTURES, folder))):
        if "routes.txt" not in names:
            continue
        with open(os.path.join(dirpath, "routes.txt"), encoding="utf-8") as f:
            for line in f:
                fields = line.split()
                if len(fields) < 5 or fields[0].startswith("#"):
                    continue
                name = os.path.join(dirpath, fields[4])
                entry = (name, ROUTE_ENC[fields[2]])
                if entry not in found:
                    found.append(entry)
    return found


def http_reply(body, content_type, charset):
    head = "HTTP/1.0 200 OK\r\nServer: kv-fixture\r\nContent-Type: %s%s\r\nContent-Length: %d\r\n\r\n" % (
        content_type, "; charset=" + charset if charset else "", len(body))
    return head.encode("ascii") + body


def main(argv):
    args = argv[1:]
    opts = {"pages": [], "pictures": [], "file": [], "prefix": []}
    flags = set()
    maximum = None
    out = None
    i = 0
    while i < len(args):
        a = args[i]
        if a in ("--pages", "--pictures", "--file", "--prefix"):
            opts[a[2:]].append(args[i + 1])
            i += 2
        elif a == "--max":
            maximum = int(args[i + 1])
            i += 2
        elif a in ("--converted", "--http"):
            flags.add(a[2:])
            i += 1
        elif out is None and not a.startswith("--"):
            out = a
            i += 1
        else:
            sys.stderr.write(__doc__)
            return 2
    if out is None:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(out, exist_ok=True)

    seeds = []  # (name, bytes, content type, charset)
    for folder in opts["pages"]:
        for path, enc in routes(folder):
            if enc is None:
                continue
            rel = os.path.relpath(path, FIXTURES).replace("/", "_")
            seeds.append(("%s.%s" % (rel, enc), encode(path, enc), "text/html", CHARSET[enc]))
            if "converted" in flags and enc != "cp932":
                seeds.append(("%s.cp932" % rel, encode(path, "cp932"), "text/html", CHARSET["cp932"]))
    for folder in opts["pictures"]:
        for path, enc in routes(folder):
            ext = os.path.splitext(path)[1]
            if enc is None and ext in PICTURE and os.path.exists(path):
                rel = os.path.relpath(path, FIXTURES).replace("/", "_")
                seeds.append((rel, encode(path, None), PICTURE[ext], ""))
    for entry in opts["file"]:
        path, _, enc = entry.partition(":")
        full = os.path.join(ROOT, path)
        seeds.append(("%s%s" % (path.replace("/", "_"), "." + enc if enc else ""), encode(full, enc or None),
                      "text/plain", CHARSET.get(enc, "")))

    prefixes = [bytes.fromhex(p) for p in opts["prefix"]] or [b""]
    written = 0
    for name, body, content_type, charset in seeds:
        if "http" in flags:
            body = http_reply(body, content_type, charset)
        if maximum is not None and len(body) > maximum:
            continue
        for n, prefix in enumerate(prefixes):
            suffix = ".p%d" % n if len(prefixes) > 1 else ""
            with open(os.path.join(out, name + suffix), "wb") as f:
                f.write(prefix + body)
            written += 1
    print("%s: %d seeds" % (out, written))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
