#!/usr/bin/env python3
"""Rewrites a UTF-8 C++ source so that its narrow literals hold CP932 bytes.

The project compiles narrow literals to CP932 with GCC's -fexec-charset; clang
only knows UTF-8 as execution character set. For the clang-only fuzz build,
every non-ASCII character inside a string or character literal becomes \\xNN
escapes of its CP932 bytes. Comments and code stay as they are.

usage: cp932_literals.py INPUT OUTPUT
"""
import sys

HEX = set("0123456789abcdefABCDEF")


def convert(src):
    out = []
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
            out.append(src[i:j])
            i = j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(src[i:j])
            i = j
        elif c in "\"'":
            quote = c
            out.append(c)
            i += 1
            pending_hex = False  # the last thing written was a \x escape
            while i < n and src[i] != quote:
                ch = src[i]
                if ch == "\\":
                    # Copy an escape sequence whole.
                    out.append(src[i:i + 2])
                    pending_hex = src[i + 1] == "x"
                    i += 2
                    if pending_hex:
                        while i < n and src[i] in HEX:
                            out.append(src[i])
                            i += 1
                    continue
                if ord(ch) > 0x7F:
                    out.append("".join("\\x%02X" % b for b in ch.encode("cp932")))
                    pending_hex = True
                else:
                    if pending_hex and ch in HEX and quote == '"':
                        out.append('" "')  # end the escape before a hex digit
                    out.append(ch)
                    pending_hex = False
                i += 1
            out.append(quote)
            i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(convert(text))


if __name__ == "__main__":
    main()
