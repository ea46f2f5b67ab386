"""Takes a received mail apart with the standard library's MIME parser and
writes what it found into OUT: headers.txt (one "Name: value" per header),
body.bin (the first text part, decoded), one file per attachment named after
its file name, parts.txt (content type and file name per part) and
defects.txt (parser defects, one per line)."""
import email
import email.policy
import os
import sys


def main(path, out):
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.compat32)
    with open(os.path.join(out, "headers.txt"), "wb") as f:
        for name, value in msg.items():
            f.write(name.encode("ascii") + b": " + value.encode("ascii", "surrogateescape") + b"\n")
    defects = [type(d).__name__ for d in msg.defects]
    parts = []
    body_written = False
    for part in msg.walk():
        defects += [type(d).__name__ for d in part.defects]
        if part.is_multipart():
            continue
        name = part.get_filename()
        parts.append("%s\t%s" % (part.get_content_type(), name or ""))
        data = part.get_payload(decode=True)
        if name:
            with open(os.path.join(out, "att_" + name), "wb") as f:
                f.write(data)
        elif not body_written:
            with open(os.path.join(out, "body.bin"), "wb") as f:
                f.write(data)
            body_written = True
    with open(os.path.join(out, "parts.txt"), "w") as f:
        f.write("\n".join(parts) + "\n")
    with open(os.path.join(out, "defects.txt"), "w") as f:
        f.write("".join(d + "\n" for d in defects))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
