#!/usr/bin/python3
"""Rewrites a UTF-8 C++17 source so that clang compiles its narrow literals to
the bytes GCC gives them with -fexec-charset=CP932.

The programs keep every narrow string in CP932 (GCC converts literals with
iconv "CP932"); clang knows only UTF-8 as execution character set. For the
clang build of the fuzz targets, every non-ASCII character and every universal
character name inside an unprefixed narrow string or character literal becomes
three-digit octal escapes of its CP932 bytes (octal, because a hex escape would
swallow a digit that follows). Everything else stays byte for byte: comments,
code, u8/u/U/L literals and raw strings; line breaks too, so line numbers hold.

The lexer knows what decides where a literal starts and ends in C++17: line
splices (a backslash, optional blanks, a line end) anywhere outside raw
strings, // and /* */ comments, escapes, encoding prefixes, raw strings with
their delimiters, character literals and the digit separators of numbers.

A narrow raw string holding non-ASCII text cannot be given escapes; it is left
as it is and reported on standard error, and the literal-bytes test fails on it.

usage: cp932_literals.py [--line-origin] INPUT OUTPUT
       cp932_literals.py [--line-origin] --root DIR --out DIR FILE...
  The second form rewrites each FILE (relative to the root) to the same path
  under the output folder, and writes only files whose text changes, so that
  the build recompiles only what changed.
  --line-origin  start each output with a #line directive naming its input, so
                 that diagnostics and debug information point at the source.
"""
import ctypes
import os
import sys


class LexError(Exception):
    pass


# ---------------------------------------------------------------------------
# CP932 bytes through the C library's iconv, as GCC converts them.

_libc = ctypes.CDLL("libc.so.6", use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_size_t),
                        ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_size_t)]
_cd = None
_cache = {}


def cp932(ch):
    """The CP932 bytes of one character; LexError when CP932 has none."""
    global _cd
    if ch in _cache:
        return _cache[ch]
    if _cd is None:
        cd = _libc.iconv_open(b"CP932", b"UTF-8")
        if cd is None or cd == ctypes.c_void_p(-1).value:
            raise LexError("iconv cannot convert UTF-8 to CP932")
        _cd = cd
    src = ch.encode("utf-8")
    inbuf = ctypes.create_string_buffer(src, len(src))
    outbuf = ctypes.create_string_buffer(16)
    inp = ctypes.c_void_p(ctypes.addressof(inbuf))
    outp = ctypes.c_void_p(ctypes.addressof(outbuf))
    inleft = ctypes.c_size_t(len(src))
    outleft = ctypes.c_size_t(16)
    r = _libc.iconv(_cd, ctypes.byref(inp), ctypes.byref(inleft), ctypes.byref(outp), ctypes.byref(outleft))
    if r == ctypes.c_size_t(-1).value or inleft.value:
        _libc.iconv(_cd, None, None, None, None)  # back to the initial state
        raise LexError("U+%04X has no CP932 form" % ord(ch))
    out = outbuf.raw[:16 - outleft.value]
    _cache[ch] = out
    return out


def octal(data):
    return "".join("\\%03o" % b for b in data)


# ---------------------------------------------------------------------------
# The lexer.

NARROW_PREFIXES = {""}
PREFIXES = {"", "u8", "u", "U", "L"}
IDENT_START = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_$")
IDENT_CHARS = IDENT_START | set("0123456789")
HEX = set("0123456789abcdefABCDEF")
OCT = set("01234567")
BLANKS = " \t\v\f"
RAW_DELIM_BAD = set(" ()\\\t\v\f\r\n")


class Lexer:
    def __init__(self, text):
        self.t = text
        self.n = len(text)
        self.edits = []     # (start, end, replacement)
        self.warnings = []  # (line, text)

    def line_of(self, i):
        return self.t.count("\n", 0, i) + 1

    def skip(self, i):
        """Index of the first character at or after i that is not part of a line splice."""
        t, n = self.t, self.n
        while i < n and t[i] == "\\":
            k = i + 1
            while k < n and t[k] in BLANKS:
                k += 1
            if k < n and t[k] == "\n":
                i = k + 1
            elif k < n and t[k] == "\r":
                i = k + 2 if t.startswith("\n", k + 1) else k + 1
            else:
                break
        return i

    def at(self, i):
        return self.t[i] if i < self.n else ""

    def is_ident_char(self, c):
        return c in IDENT_CHARS or (c != "" and ord(c) > 0x7F)

    def run(self):
        i = 0
        while True:
            i = self.skip(i)
            if i >= self.n:
                break
            c = self.t[i]
            if c == "/":
                j = self.skip(i + 1)
                d = self.at(j)
                if d == "/":
                    i = self.line_comment(j + 1)
                    continue
                if d == "*":
                    i = self.block_comment(j + 1)
                    continue
                i += 1
            elif c in IDENT_START or ord(c) > 0x7F:
                i = self.identifier(i)
            elif c in "0123456789" or (c == "." and self.at(self.skip(i + 1)) in set("0123456789")):
                i = self.number(i)
            elif c == '"' or c == "'":
                i = self.literal(i, "", c)
            else:
                i += 1
        return self

    def line_comment(self, i):
        while True:
            i = self.skip(i)
            if i >= self.n or self.t[i] == "\n":
                return i
            i += 1

    def block_comment(self, i):
        while True:
            i = self.skip(i)
            if i >= self.n:
                raise LexError("line %d: unterminated comment" % self.line_of(i))
            if self.t[i] == "*":
                j = self.skip(i + 1)
                if self.at(j) == "/":
                    return j + 1
            i += 1

    def identifier(self, i):
        name = []
        while True:
            i = self.skip(i)
            c = self.at(i)
            if not self.is_ident_char(c):
                break
            name.append(c)
            i += 1
        name = "".join(name)
        q = self.at(i)
        if q == '"' and name.endswith("R") and name[:-1] in PREFIXES:
            return self.raw_string(i, name[:-1])
        if q in "\"'" and q and name in PREFIXES:
            return self.literal(i, name, q)
        return i

    def number(self, i):
        # A pp-number: digits, letters, '_', '.', an exponent sign after
        # e/E/p/P, and a digit separator (') before a digit or letter.
        prev = ""
        while True:
            i = self.skip(i)
            c = self.at(i)
            if c in IDENT_CHARS or c == ".":
                pass
            elif c in "+-" and prev in "eEpP" and prev:
                pass
            elif c == "'" and self.is_ident_char(self.at(self.skip(i + 1))):
                pass
            else:
                return i
            prev = c
            i += 1

    def literal(self, q_at, prefix, quote):
        """A string or character literal whose opening quote is at q_at; returns
        the index after it. An unterminated one is no literal (GCC keeps a lone
        quote as a token of its own): lexing goes on after the quote."""
        narrow = prefix in NARROW_PREFIXES
        edits = []
        i = q_at + 1
        while True:
            i = self.skip(i)
            c = self.at(i)
            if c == "" or c == "\n" or c == "\r":
                return q_at + 1
            if c == quote:
                self.edits.extend(edits)
                return i + 1
            if c == "\\":
                start = i
                i = self.skip(i + 1)
                e = self.at(i)
                if e in ("u", "U"):
                    digits, i = self.hex_digits(i + 1, 4 if e == "u" else 8)
                    if narrow:
                        edits.append((start, i, octal(self.ucn_bytes(digits, start))))
                    continue
                if e == "x":
                    i += 1
                    while self.at(self.skip(i)) in HEX and self.at(self.skip(i)):
                        i = self.skip(i) + 1
                    continue
                if e in OCT and e:
                    count = 0
                    while count < 3 and self.at(self.skip(i)) in OCT and self.at(self.skip(i)):
                        i = self.skip(i) + 1
                        count += 1
                    continue
                if e == "" or e == "\n" or e == "\r":
                    return q_at + 1
                if ord(e) > 0x7F:
                    raise LexError("line %d: unknown escape sequence before U+%04X" % (self.line_of(start), ord(e)))
                i += 1
                continue
            if narrow and ord(c) > 0x7F:
                edits.append((i, i + 1, octal(cp932(c))))
            i += 1

    def hex_digits(self, i, count):
        digits = []
        for _ in range(count):
            i = self.skip(i)
            c = self.at(i)
            if not c or c not in HEX:
                raise LexError("line %d: incomplete universal character name" % self.line_of(i))
            digits.append(c)
            i += 1
        return "".join(digits), i

    def ucn_bytes(self, digits, at):
        code = int(digits, 16)
        if code > 0x10FFFF or 0xD800 <= code <= 0xDFFF:
            raise LexError("line %d: \\u%s names no character" % (self.line_of(at), digits))
        return cp932(chr(code))

    def raw_string(self, q_at, prefix):
        t = self.t
        j = q_at + 1
        while j < self.n and t[j] != "(" and t[j] not in RAW_DELIM_BAD and j - q_at <= 17:
            j += 1
        if j >= self.n or t[j] != "(" or j - q_at - 1 > 16:
            raise LexError("line %d: bad raw string delimiter" % self.line_of(q_at))
        close = ")" + t[q_at + 1:j] + '"'
        end = t.find(close, j + 1)
        if end < 0:
            raise LexError("line %d: unterminated raw string" % self.line_of(q_at))
        if prefix in NARROW_PREFIXES and any(ord(c) > 0x7F for c in t[j + 1:end]):
            self.warnings.append((self.line_of(q_at), "narrow raw string with non-ASCII text left as UTF-8"))
        return end + len(close)


def rewrite(text):
    """Returns (rewritten text, warnings as (line, text) pairs)."""
    lex = Lexer(text).run()
    out = []
    last = 0
    for start, end, rep in sorted(lex.edits):
        out.append(text[last:start])
        out.append(rep)
        last = end
    out.append(text[last:])
    return "".join(out), lex.warnings


def rewrite_file(src, dst, line_origin):
    """Rewrites src into dst; returns False (with a message) on a lexing error."""
    with open(src, encoding="utf-8", newline="") as f:
        text = f.read()
    try:
        out, warnings = rewrite(text)
    except (LexError, UnicodeError) as e:
        sys.stderr.write("%s: %s\n" % (src, e))
        return False
    for line, msg in warnings:
        sys.stderr.write("%s:%d: warning: %s\n" % (src, line, msg))
    if line_origin:
        out = '#line 1 "%s"\n' % src.replace("\\", "\\\\").replace('"', '\\"') + out
    try:
        with open(dst, encoding="utf-8", newline="") as f:
            if f.read() == out:
                return True
    except OSError:
        pass
    os.makedirs(os.path.dirname(dst) or ".", exist_ok=True)
    with open(dst, "w", encoding="utf-8", newline="") as f:
        f.write(out)
    return True


def main(argv):
    args = argv[1:]
    line_origin = "--line-origin" in args
    args = [a for a in args if a != "--line-origin"]
    pairs = []
    if len(args) >= 4 and args[0] == "--root" and args[2] == "--out":
        root, out = args[1], args[3]
        pairs = [(os.path.join(root, rel), os.path.join(out, rel)) for rel in args[4:]]
    elif len(args) == 2 and not args[0].startswith("--"):
        pairs = [(args[0], args[1])]
    else:
        sys.stderr.write(__doc__)
        return 2
    ok = True
    for src, dst in pairs:
        ok = rewrite_file(src, dst, line_origin) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
