#!/usr/bin/python3
"""The fuzz build's literals are the shipped program's literals.

  literal_bytes.py --gxx G++ --clangxx CLANG++ --root SRC --work DIR [--case FILE]... FILE...

For every source FILE (relative to SRC, or an absolute path for a generated
one):
  1. tools/fuzz/cp932_literals.py rewrites it, as the fuzz build does;
  2. clang's own lexer lists the tokens of the source and of the rewritten
     copy: both must have the same tokens, and only unprefixed narrow string
     and character literals may differ (so the rewriting found every literal
     where the compiler finds it, and touched nothing else); a rewritten
     narrow literal holds ASCII only;
  3. every literal is compiled twice into a table of its bytes: as written,
     by GCC with the product's flags (-finput-charset=UTF-8
     -fexec-charset=CP932), and as rewritten, by clang; the two tables must
     be equal, literal by literal.
Each --case FILE is a program that prints its own literals' bytes; it is run
built both ways (as written by GCC, rewritten by clang) and the outputs must
be equal.
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "fuzz"))
import cp932_literals  # noqa: E402

GCC_FLAGS = ["-std=c++17", "-finput-charset=UTF-8", "-fexec-charset=CP932", "-w"]
CLANG_FLAGS = ["-std=c++17", "-w"]
TOKEN = re.compile(r"(\w+) '(.*?)'\t(?: \[[A-Za-z]+\])*(?: \[UnClean='.*?'\])?\tLoc=<(.*?):(\d+):(\d+)>\n", re.S)
NARROW = {"string_literal", "char_constant"}
LITERALS = NARROW | {"utf8_string_literal", "utf8_char_constant", "wide_string_literal", "wide_char_constant",
                     "utf16_string_literal", "utf16_char_constant", "utf32_string_literal", "utf32_char_constant"}


def fail(msg):
    sys.stderr.write(msg + "\n")
    sys.exit(1)


def read_tokens(text):
    """{file: [(kind, spelling, line)]} from clang's token list, blanks left out."""
    out = {}
    pos = 0
    for m in TOKEN.finditer(text):
        if m.start() != pos:
            fail("cannot read clang's token list near: %r" % text[pos:pos + 200])
        pos = m.end()
        kind, spelling, path, line = m.group(1), m.group(2), m.group(3), int(m.group(4))
        if kind == "unknown" and spelling.strip() == "":
            continue
        out.setdefault(path, []).append((kind, spelling, line))
    if pos != len(text):
        fail("cannot read clang's token list near: %r" % text[pos:pos + 200])
    return out


def tokens(clangxx, groups, work):
    """The tokens of every file of every group by clang's raw lexer, one clang per
    group, all at once. clang writes its list in many small pieces, so it goes
    to a file rather than through a pipe."""
    runs = []
    for n, group in enumerate(g for g in groups if g):
        path = os.path.join(work, "tokens.%d.txt" % n)
        with open(path, "wb") as f:
            runs.append((path, subprocess.Popen([clangxx, "-cc1", "-std=c++17", "-x", "c++", "-dump-raw-tokens"] +
                                                group, stdout=subprocess.DEVNULL, stderr=f)))
    out = {}
    for path, proc in runs:
        proc.wait()
        with open(path, "rb") as f:
            out.update(read_tokens(f.read().decode("utf-8", "surrogateescape")))
    return out


def table_source(entries):
    """A program printing the bytes of each literal, one line per literal."""
    lines = ["#include <cstdio>", "#include <cstring>",
             "static void Put(int n, const void* p, unsigned long size) {",
             "  std::printf(\"%d\", n);",
             "  for (unsigned long i = 0; i < size; ++i) std::printf(\" %02x\", ((const unsigned char*)p)[i]);",
             "  std::printf(\"\\n\");", "}",
             "int main() {"]
    for n, (kind, spelling) in enumerate(entries):
        if kind.endswith("char_constant"):
            lines.append("  { long long v = (long long)(%s); Put(%d, &v, sizeof v); }" % (spelling, n))
        else:
            lines.append("  Put(%d, %s, sizeof(%s));" % (n, spelling, spelling))
    lines += ["  return 0;", "}", ""]
    return "\n".join(lines)


def build_and_run(compiler, flags, source, exe):
    r = subprocess.run([compiler] + flags + ["-o", exe, source], stderr=subprocess.PIPE)
    if r.returncode != 0:
        fail("%s could not compile %s:\n%s" % (compiler, source, r.stderr.decode("utf-8", "replace")[:4000]))
    return subprocess.run([exe], check=True, stdout=subprocess.PIPE).stdout.decode("ascii").splitlines()


def rewrite_into(src, dst):
    with open(src, encoding="utf-8", newline="") as f:
        text = f.read()
    out, _ = cp932_literals.rewrite(text)
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    with open(dst, "w", encoding="utf-8", newline="") as f:
        f.write(out)


def main(argv):
    args = argv[1:]
    opts = {"--gxx": None, "--clangxx": None, "--root": None, "--work": None}
    cases, files = [], []
    i = 0
    while i < len(args):
        if args[i] in opts:
            opts[args[i]] = args[i + 1]
            i += 2
        elif args[i] == "--case":
            cases.append(args[i + 1])
            i += 2
        else:
            files.append(args[i])
            i += 1
    gxx, clangxx, root, work = opts["--gxx"], opts["--clangxx"], opts["--root"], opts["--work"]
    if not (gxx and clangxx and root and work) or not files:
        fail(__doc__)
    if not os.path.exists(clangxx):
        fail("clang++ is needed (tools/setup.sh installs it)")
    os.makedirs(work, exist_ok=True)

    # The programs of literal cases: same output from both builds.
    for case in cases:
        name = os.path.splitext(os.path.basename(case))[0]
        rewritten = os.path.join(work, name + ".cp932.cpp")
        rewrite_into(case, rewritten)
        want = build_and_run(gxx, GCC_FLAGS, case, os.path.join(work, name + ".gcc"))
        got = build_and_run(clangxx, CLANG_FLAGS, rewritten, os.path.join(work, name + ".clang"))
        if want != got:
            diff = [(w, g) for w, g in zip(want, got) if w != g]
            fail("%s: the rewritten literals differ from GCC's:\n%s" % (
                case, "\n".join("  GCC   %s\n  clang %s" % d for d in diff[:20]) or "(line count differs)"))
        print("%s: %d literals alike" % (os.path.basename(case), len(want)))

    # Every product source: same tokens, and the same literal bytes.
    originals = [os.path.join(root, f) for f in files]  # an absolute FILE (a generated one) stays as it is
    copies = [os.path.join(work, "cp932", os.path.relpath(f, root) if not os.path.isabs(f) else "generated/" +
                           os.path.basename(f)) for f in files]
    for src, dst in zip(originals, copies):
        rewrite_into(src, dst)
    parts = max(1, min(4, (os.cpu_count() or 2) // 2))
    found = tokens(clangxx, [originals[k::parts] for k in range(parts)] + [copies[k::parts] for k in range(parts)],
                   work)
    before = after = found
    written, rewritten, where = [], [], []
    for rel, src, dst in zip(files, originals, copies):
        a, b = before.get(src, []), after.get(dst, [])
        if len(a) != len(b):
            fail("%s: the rewritten copy has %d tokens, the source %d" % (rel, len(b), len(a)))
        for (ka, sa, line), (kb, sb, _) in zip(a, b):
            if ka != kb:
                fail("%s:%d: %s became %s" % (rel, line, ka, kb))
            narrow = ka in NARROW and not sa.startswith("R")
            if sa != sb and not narrow:
                fail("%s:%d: %s changed: %s -> %s" % (rel, line, ka, sa, sb))
            if narrow and any(ord(c) > 0x7F for c in sb):
                fail("%s:%d: a narrow literal kept text outside ASCII: %s" % (rel, line, sb))
            if ka in LITERALS and not re.search(r"['\"]\w+$", sa):  # a user-defined literal needs its operator
                written.append((ka, sa))
                rewritten.append((kb, sb))
                where.append("%s:%d" % (rel, line))
    gcc_src = os.path.join(work, "table.gcc.cpp")
    clang_src = os.path.join(work, "table.clang.cpp")
    with open(gcc_src, "w", encoding="utf-8") as f:
        f.write(table_source(written))
    with open(clang_src, "w", encoding="utf-8") as f:
        f.write(table_source(rewritten))
    want = build_and_run(gxx, GCC_FLAGS, gcc_src, os.path.join(work, "table.gcc"))
    got = build_and_run(clangxx, CLANG_FLAGS, clang_src, os.path.join(work, "table.clang"))
    if len(want) != len(got):
        fail("the tables have %d and %d lines" % (len(want), len(got)))
    bad = [n for n, (w, g) in enumerate(zip(want, got)) if w != g]
    for n in bad[:20]:
        sys.stderr.write("%s: %s\n  GCC   %s\n  clang %s\n" % (where[n], written[n][1], want[n], got[n]))
    if bad:
        fail("%d literals differ between GCC's CP932 and the rewritten sources" % len(bad))
    nonascii = sum(1 for _, s in written if any(ord(c) > 0x7F for c in s))
    print("%d sources, %d literals (%d with text outside ASCII): the same bytes from both compilers" % (
        len(files), len(written), nonascii))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
