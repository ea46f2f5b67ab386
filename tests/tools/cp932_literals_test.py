#!/usr/bin/python3
"""The rewriting of narrow literals where no compiler run shows a fault: what
it leaves alone, where it stops, and what it refuses."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fuzz"))
import cp932_literals as c  # noqa: E402


class Rewrite(unittest.TestCase):
    def test_table(self):
        cases = [
            # (source, rewritten)
            ('"ア"', '"\\203\\101"'),
            ("'ア'", "'\\203\\101'"),
            # a lone quote in a directive's text is no literal; the next line is lexed anew
            ("#error don't\n\"ア\"", "#error don't\n\"\\203\\101\""),
            ('x = "ア', 'x = "ア'),                      # unterminated: left alone
            ('u8"ア" u"ア" U"ア" L"ア" u8\'a\'', 'u8"ア" u"ア" U"ア" L"ア" u8\'a\''),
            ('R"(ア)" LR"d(ア)d"', 'R"(ア)" LR"d(ア)d"'),
            ('// ア "x\n/* ア \'y */ ア', '// ア "x\n/* ア \'y */ ア'),  # comments and identifiers
            ("0x1'F + 'ア'", "0x1'F + '\\203\\101'"),      # a digit separator, then a literal
            ('"\\u00A5"', '"\\134"'),                    # a yen sign is CP932's backslash byte
            ("ab\r\n\"ア\"\r\n", "ab\r\n\"\\203\\101\"\r\n"),  # CR LF line ends stay
        ]
        for source, want in cases:
            with self.subTest(source=source):
                self.assertEqual(c.rewrite(source)[0], want)

    def test_narrow_raw_string_with_non_ascii_is_reported(self):
        out, warnings = c.rewrite('\nauto s = R"x(ア)x";')
        self.assertEqual(out, '\nauto s = R"x(ア)x";')
        self.assertEqual([line for line, _ in warnings], [2])

    def test_refusals(self):
        for source in ['"\\uD800"', '"\\u30"', '"𠀋"', '"\\ア"', '/* open', 'R"abc']:
            with self.subTest(source=source):
                with self.assertRaises(c.LexError):
                    c.rewrite(source)


if __name__ == "__main__":
    unittest.main()
