#!/usr/bin/python3
"""Resource compiler: turns our subset of the Windows resource-script language
into C++ tables that the afx layer registers at start-up.

Accepted statements (everything else is an error, so a typo never yields a
silently missing control):
  #define NAME value          (numbers only; #include, #pragma, #if... lines are skipped)
  id DIALOG/DIALOGEX x, y, cx, cy  with STYLE, EXSTYLE, CAPTION, MENU, FONT, CLASS
      and a BEGIN..END block of LTEXT, RTEXT, CTEXT, PUSHBUTTON, DEFPUSHBUTTON,
      CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON, GROUPBOX, EDITTEXT,
      COMBOBOX, LISTBOX, ICON and CONTROL lines
  id MENU  with POPUP / MENUITEM / MENUITEM SEPARATOR
  STRINGTABLE  with id "text" lines
  id ICON "file" / id BITMAP "file"   (the bytes are embedded)

Style expressions use the names of the style header given with --styles,
combined with |, and NOT to remove a default bit.

Usage: kvrc.py --styles AfxStyles.h --name kumovar --out res.cpp file.rc...
"""
import argparse
import os
import re
import sys


class RcError(Exception):
    pass


TOKEN_RE = re.compile(r'''
    (?P<ws>[ \t\r\n]+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>L?"(?:[^"\\\n]|\\.|"")*")
  | (?P<number>0[xX][0-9A-Fa-f]+L?|\d+L?)
  | (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<punct>[,|\-+()~])
''', re.VERBOSE | re.DOTALL)


def unquote(tok):
    body = tok[2:-1] if tok.startswith('L') else tok[1:-1]
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == '"' and i + 1 < len(body) and body[i + 1] == '"':
            out.append('"')
            i += 2
            continue
        if c == '\\' and i + 1 < len(body):
            n = body[i + 1]
            i += 2
            if n == 'n':
                out.append('\n')
            elif n == 't':
                out.append('\t')
            elif n == 'r':
                out.append('\r')
            elif n == 'a':
                out.append('\b')  # the resource compiler's right-align marker in menus
            elif n == '0':
                out.append('\0')
            else:
                out.append(n)
            continue
        out.append(c)
        i += 1
    return ''.join(out)


class Lexer:
    def __init__(self, text, path):
        self.toks = []
        self.path = path
        line = 1
        pos = 0
        while pos < len(text):
            m = TOKEN_RE.match(text, pos)
            if not m:
                raise RcError('%s:%d: cannot read %r' % (path, line, text[pos:pos + 20]))
            kind = m.lastgroup
            val = m.group(kind)
            if kind not in ('ws', 'comment'):
                self.toks.append((kind, val, line))
            line += val.count('\n')
            pos = m.end()
        self.i = 0

    def peek(self, k=0):
        j = self.i + k
        return self.toks[j] if j < len(self.toks) else ('eof', '', -1)

    def next(self):
        t = self.peek()
        self.i += 1
        return t

    def err(self, msg):
        t = self.peek()
        return RcError('%s:%d: %s (at %r)' % (self.path, t[2], msg, t[1]))

    def expect_comma(self):
        if self.peek()[1] == ',':
            self.next()
            return True
        return False

    def at_line_start_keyword(self, words):
        return self.peek()[0] == 'ident' and self.peek()[1] in words


class Compiler:
    def __init__(self, styles):
        self.consts = dict(styles)
        self.dialogs = []
        self.menus = []
        self.strings = []
        self.binaries = []

    # ---- expressions -------------------------------------------------
    def number(self, lx):
        sign = 1
        if lx.peek()[1] == '-':
            lx.next()
            sign = -1
        kind, val, _ = lx.next()
        if kind == 'number':
            return sign * int(val.rstrip('L'), 0)
        if kind == 'ident' and val in self.consts:
            return sign * self.consts[val]
        lx.i -= 1
        raise lx.err('number expected')

    def style_expr(self, lx, base=0):
        """A | B | NOT C ... starting from the default bits `base`."""
        value = base
        while True:
            neg = False
            if lx.peek()[1] == 'NOT':
                lx.next()
                neg = True
            if lx.peek()[1] == '(':
                lx.next()
                v = self.style_expr(lx)
                if lx.next()[1] != ')':
                    raise lx.err(') expected')
            else:
                v = self.number(lx)
            if neg:
                value &= ~v
            else:
                value |= v
            if lx.peek()[1] == '|':
                lx.next()
                continue
            break
        return value & 0xFFFFFFFF

    def id_value(self, lx):
        kind, val, _ = lx.peek()
        if kind == 'number' or (kind == 'ident' and val in self.consts) or val == '-':
            return self.number(lx)
        raise lx.err('resource id expected')

    def string(self, lx):
        kind, val, _ = lx.next()
        if kind != 'string':
            lx.i -= 1
            raise lx.err('string expected')
        return unquote(val)

    # ---- statements ---------------------------------------------------
    def compile(self, path):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        # Preprocessor lines: keep numeric #defines, skip the rest.
        lines = []
        for ln in text.split('\n'):
            s = ln.strip()
            if s.startswith('#'):
                m = re.match(r'#\s*define\s+(\w+)\s+(-?(?:0[xX][0-9A-Fa-f]+|\d+))L?\s*$', s)
                if m:
                    self.consts[m.group(1)] = int(m.group(2), 0)
                lines.append('')
            else:
                lines.append(ln)
        lx = Lexer('\n'.join(lines), path)
        base = os.path.dirname(os.path.abspath(path))
        while lx.peek()[0] != 'eof':
            if lx.peek()[1] == 'STRINGTABLE':
                lx.next()
                self.stringtable(lx)
                continue
            rid = self.id_value(lx)
            kind, val, _ = lx.next()
            if val in ('DIALOG', 'DIALOGEX'):
                self.dialog(lx, rid, val == 'DIALOGEX')
            elif val == 'MENU' or val == 'MENUEX':
                self.menu(lx, rid)
            elif val in ('ICON', 'BITMAP'):
                fname = self.string(lx)
                full = os.path.join(base, fname)
                with open(full, 'rb') as f:
                    self.binaries.append((rid, val, f.read(), fname))
            else:
                lx.i -= 1
                raise lx.err('unknown resource kind')

    def skip_options(self, lx):
        # memory options that old scripts carry: DISCARDABLE, PRELOAD...
        while lx.peek()[1] in ('DISCARDABLE', 'PRELOAD', 'LOADONCALL', 'MOVEABLE', 'PURE', 'IMPURE', 'FIXED'):
            lx.next()

    def begin(self, lx):
        t = lx.next()[1]
        if t not in ('BEGIN', '{'):
            lx.i -= 1
            raise lx.err('BEGIN expected')

    def is_end(self, lx):
        return lx.peek()[1] in ('END', '}')

    def stringtable(self, lx):
        self.skip_options(lx)
        self.begin(lx)
        while not self.is_end(lx):
            sid = self.id_value(lx)
            lx.expect_comma()
            self.strings.append((sid, self.string(lx)))
        lx.next()

    def dialog(self, lx, rid, ex):
        self.skip_options(lx)
        x = self.number(lx); lx.expect_comma()
        y = self.number(lx); lx.expect_comma()
        cx = self.number(lx); lx.expect_comma()
        cy = self.number(lx)
        d = dict(id=rid, x=x, y=y, cx=cx, cy=cy, style=self.consts['WS_POPUP'] | self.consts['WS_BORDER'] | self.consts['WS_SYSMENU'],
                 exstyle=0, caption='', menu=0, font='', size=0, items=[])
        has_caption = False
        while not lx.peek()[1] in ('BEGIN', '{'):
            word = lx.next()[1]
            if word == 'STYLE':
                d['style'] = self.style_expr(lx)
            elif word == 'EXSTYLE':
                d['exstyle'] = self.style_expr(lx)
            elif word == 'CAPTION':
                d['caption'] = self.string(lx)
                has_caption = True
            elif word == 'MENU':
                d['menu'] = self.id_value(lx)
            elif word == 'FONT':
                d['size'] = self.number(lx)
                lx.expect_comma()
                d['font'] = self.string(lx)
                while lx.expect_comma():  # weight, italic, charset
                    self.number(lx)
            elif word in ('CLASS', 'LANGUAGE', 'CHARACTERISTICS', 'VERSION'):
                if lx.peek()[0] == 'string':
                    lx.next()
                else:
                    self.number(lx)
                    while lx.expect_comma():
                        self.number(lx)
            else:
                lx.i -= 1
                raise lx.err('unknown dialog option')
        if has_caption:
            d['style'] |= self.consts['WS_CAPTION']
        self.begin(lx)
        while not self.is_end(lx):
            d['items'].append(self.control(lx))
        lx.next()
        self.dialogs.append(d)

    def control(self, lx):
        C = self.consts
        child = C['WS_CHILD'] | C['WS_VISIBLE']
        word = lx.next()[1]
        simple = {
            'LTEXT': ('Static', C['SS_LEFT'] | C['WS_GROUP']),
            'RTEXT': ('Static', C['SS_RIGHT'] | C['WS_GROUP']),
            'CTEXT': ('Static', C['SS_CENTER'] | C['WS_GROUP']),
            'PUSHBUTTON': ('Button', C['BS_PUSHBUTTON'] | C['WS_TABSTOP']),
            'DEFPUSHBUTTON': ('Button', C['BS_DEFPUSHBUTTON'] | C['WS_TABSTOP']),
            'CHECKBOX': ('Button', C['BS_CHECKBOX'] | C['WS_TABSTOP']),
            'AUTOCHECKBOX': ('Button', C['BS_AUTOCHECKBOX'] | C['WS_TABSTOP']),
            'RADIOBUTTON': ('Button', C['BS_RADIOBUTTON']),
            'AUTORADIOBUTTON': ('Button', C['BS_AUTORADIOBUTTON']),
            'GROUPBOX': ('Button', C['BS_GROUPBOX']),
        }
        no_text = {
            'EDITTEXT': ('Edit', C['ES_LEFT'] | C['WS_BORDER'] | C['WS_TABSTOP']),
            'COMBOBOX': ('ComboBox', C['CBS_SIMPLE'] | C['WS_TABSTOP']),
            'LISTBOX': ('ListBox', C['LBS_NOTIFY'] | C['WS_BORDER']),
        }
        it = dict(text='', exstyle=0)
        if word in simple:
            it['cls'], st = simple[word]
            it['text'] = self.string(lx); lx.expect_comma()
            it['id'] = self.id_value(lx); lx.expect_comma()
            self.rect(lx, it)
            # The default bits, WS_VISIBLE included, go in first so that NOT can remove them.
            it['style'] = self.style_expr(lx, child | st) if lx.expect_comma() else child | st
            if lx.expect_comma():
                it['exstyle'] = self.style_expr(lx)
        elif word in no_text:
            it['cls'], st = no_text[word]
            it['id'] = self.id_value(lx); lx.expect_comma()
            self.rect(lx, it)
            # The default bits, WS_VISIBLE included, go in first so that NOT can remove them.
            it['style'] = self.style_expr(lx, child | st) if lx.expect_comma() else child | st
            if lx.expect_comma():
                it['exstyle'] = self.style_expr(lx)
        elif word == 'ICON':
            it['cls'] = 'Static'
            if lx.peek()[0] == 'string':
                it['text'] = self.string(lx)
            else:
                it['text'] = '#%d' % self.id_value(lx)
            lx.expect_comma()
            it['id'] = self.id_value(lx); lx.expect_comma()
            it['x'] = self.number(lx); lx.expect_comma()
            it['y'] = self.number(lx)
            it['cx'] = it['cy'] = 0
            st = child | C['SS_ICON']
            if lx.expect_comma():
                it['cx'] = self.number(lx); lx.expect_comma()
                it['cy'] = self.number(lx)
                if lx.expect_comma():
                    st = self.style_expr(lx, st)
            it['style'] = st
        elif word == 'CONTROL':
            it['text'] = self.string(lx) if lx.peek()[0] == 'string' else '#%d' % self.id_value(lx)
            lx.expect_comma()
            it['id'] = self.id_value(lx); lx.expect_comma()
            it['cls'] = self.string(lx); lx.expect_comma()
            it['style'] = self.style_expr(lx, child); lx.expect_comma()
            self.rect(lx, it)
            if lx.expect_comma():
                it['exstyle'] = self.style_expr(lx)
        else:
            lx.i -= 1
            raise lx.err('unknown control statement')
        return it

    def rect(self, lx, it):
        it['x'] = self.number(lx); lx.expect_comma()
        it['y'] = self.number(lx); lx.expect_comma()
        it['cx'] = self.number(lx); lx.expect_comma()
        it['cy'] = self.number(lx)

    def menu(self, lx, rid):
        self.skip_options(lx)
        items = []
        self.menu_block(lx, items, 0)
        self.menus.append((rid, items))

    def menu_block(self, lx, items, depth):
        C = self.consts
        self.begin(lx)
        while not self.is_end(lx):
            word = lx.next()[1]
            if word == 'POPUP':
                text = self.string(lx)
                flags = C['MF_POPUP'] | self.menu_flags(lx)
                items.append((depth, flags, 0, text))
                self.menu_block(lx, items, depth + 1)
            elif word == 'MENUITEM':
                if lx.peek()[1] == 'SEPARATOR':
                    lx.next()
                    items.append((depth, C['MF_SEPARATOR'], 0, ''))
                    continue
                text = self.string(lx)
                lx.expect_comma()
                mid = self.id_value(lx)
                items.append((depth, self.menu_flags(lx), mid, text))
            else:
                lx.i -= 1
                raise lx.err('POPUP or MENUITEM expected')
        lx.next()

    def menu_flags(self, lx):
        C = self.consts
        names = {'CHECKED': C['MF_CHECKED'], 'GRAYED': C['MF_GRAYED'], 'INACTIVE': C['MF_DISABLED'],
                 'MENUBARBREAK': C['MF_MENUBARBREAK'], 'MENUBREAK': C['MF_MENUBREAK'], 'HELP': C['MF_HELP']}
        flags = 0
        while lx.expect_comma():
            w = lx.next()[1]
            if w not in names:
                lx.i -= 1
                raise lx.err('unknown menu option')
            flags |= names[w]
        return flags


def c_string(s):
    """A narrow C++ literal; non-ASCII text stays as it is (the compiler turns
    it into the program's code page)."""
    out = ['"']
    for ch in s:
        o = ord(ch)
        if ch == '"':
            out.append('\\"')
        elif ch == '\\':
            out.append('\\\\')
        elif ch == '?':
            out.append('\\?')  # no trigraphs
        elif o < 0x20 or o == 0x7F:
            out.append('\\%03o' % o)
        else:
            out.append(ch)
    out.append('"')
    return ''.join(out)


def emit(comp, name, sources):
    o = []
    o.append('// Generated by tools/rc/kvrc.py from %s. Do not edit.' % ', '.join(os.path.basename(s) for s in sources))
    o.append('#include "AfxRes.h"')
    o.append('')
    o.append('namespace {')
    o.append('using namespace kv::afx;')
    seen = set()
    for kind, lst in (('dialog', [d['id'] for d in comp.dialogs]), ('menu', [m[0] for m in comp.menus]),
                      ('string', [s[0] for s in comp.strings])):
        ids = set()
        for i in lst:
            if i in ids:
                raise RcError('%s %d defined twice' % (kind, i))
            ids.add(i)
    for d in comp.dialogs:
        seen_ids = set()
        o.append('const DlgItemTemplate kDlg%d[] = {' % d['id'])
        for it in d['items']:
            o.append('  {%s, %s, %d, %d, %d, %d, %d, 0x%08Xu, 0x%08Xu},' % (
                c_string(it['cls']), c_string(it['text']), it['id'], it['x'], it['y'], it['cx'], it['cy'],
                it['style'], it['exstyle']))
        if not d['items']:
            o.append('  {nullptr, nullptr, 0, 0, 0, 0, 0, 0u, 0u},')
        o.append('};')
        del seen_ids
    o.append('const DlgTemplate kDialogs[] = {')
    for d in comp.dialogs:
        o.append('  {%d, %s, 0x%08Xu, 0x%08Xu, %d, %d, %d, %d, %d, %s, %d, kDlg%d, %d},' % (
            d['id'], c_string(d['caption']), d['style'], d['exstyle'], d['x'], d['y'], d['cx'], d['cy'],
            d['menu'], c_string(d['font']), d['size'], d['id'], len(d['items'])))
    if not comp.dialogs:
        o.append('  {0, nullptr, 0u, 0u, 0, 0, 0, 0, 0, nullptr, 0, nullptr, 0},')
    o.append('};')
    for rid, items in comp.menus:
        o.append('const MenuItemTemplate kMenu%d[] = {' % rid)
        for depth, flags, mid, text in items:
            o.append('  {%d, 0x%04Xu, %d, %s},' % (depth, flags, mid, c_string(text)))
        o.append('};')
    o.append('const MenuTemplate kMenus[] = {')
    for rid, items in comp.menus:
        o.append('  {%d, kMenu%d, %d},' % (rid, rid, len(items)))
    if not comp.menus:
        o.append('  {0, nullptr, 0},')
    o.append('};')
    o.append('const StringTemplate kStrings[] = {')
    for sid, text in comp.strings:
        o.append('  {%d, %s},' % (sid, c_string(text)))
    if not comp.strings:
        o.append('  {0, nullptr},')
    o.append('};')
    for rid, kind, data, fname in comp.binaries:
        o.append('const unsigned char kBin%s%d[] = {  // %s' % (kind, rid, fname))
        for i in range(0, len(data), 20):
            o.append('  ' + ','.join('%d' % b for b in data[i:i + 20]) + ',')
        o.append('};')
    o.append('const BinaryTemplate kBinaries[] = {')
    for rid, kind, data, fname in comp.binaries:
        o.append('  {%d, BinaryTemplate::k%s, kBin%s%d, sizeof(kBin%s%d)},' % (
            rid, kind.capitalize(), kind, rid, kind, rid))
    if not comp.binaries:
        o.append('  {0, BinaryTemplate::kIcon, nullptr, 0},')
    o.append('};')
    o.append('const ResourceTable kTable = {')
    o.append('  %s,' % c_string(name))
    o.append('  kDialogs, %d, kMenus, %d, kStrings, %d, kBinaries, %d,' % (
        len(comp.dialogs), len(comp.menus), len(comp.strings), len(comp.binaries)))
    o.append('};')
    o.append('const ResourceRegistrar kRegistrar(&kTable);')
    o.append('}  // namespace')
    o.append('')
    return '\n'.join(o)


def read_styles(path):
    consts = {}
    with open(path, encoding='utf-8') as f:
        for ln in f:
            m = re.match(r'\s*#\s*define\s+(\w+)\s+\(?(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\)?\s*(//.*)?$', ln)
            if m:
                consts[m.group(1)] = int(m.group(2), 0)
    return consts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--styles', required=True)
    ap.add_argument('--name', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('sources', nargs='+')
    a = ap.parse_args()
    try:
        comp = Compiler(read_styles(a.styles))
        for s in a.sources:
            comp.compile(s)
        text = emit(comp, a.name, a.sources)
    except RcError as e:
        print('kvrc: error: %s' % e, file=sys.stderr)
        return 1
    tmp = a.out + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, a.out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
