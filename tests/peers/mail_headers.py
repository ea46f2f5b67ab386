"""Reads a received message with Python's email parser, as a mail reader
would, and writes what its Subject and Date headers decode to, one per line
into OUT: the subject as UTF-8 text, the date's offset from UTC in minutes,
and the date in ISO form.

usage: mail_headers.py MESSAGE OUT"""
import email
import email.policy
import email.utils
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
date = email.utils.parsedate_to_datetime(str(message["Date"]))
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write(str(message["Subject"]) + "\n")
    out.write(str(int(date.utcoffset().total_seconds() // 60)) + "\n")
    out.write(date.isoformat() + "\n")
