#!/usr/bin/python3
"""Reads a message with Python's email package and prints what it holds as
JSON: the headers as decoded text, and per part its type, file name and
text, with each attachment's decoded bytes written to DIR/attachment-N.

  parse_mail.py MESSAGE.eml DIR
"""
import email
import email.policy
import json
import os
import sys


def main():
    path, out = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    result = {"headers": {}, "raw_headers": [], "parts": [], "defects": []}
    for name, value in message.items():
        result["headers"].setdefault(name.lower(), []).append(str(value))
        result["raw_headers"].append(name)
    result["defects"] = [type(d).__name__ for d in message.defects]
    count = 0
    for part in message.walk():
        if part.is_multipart():
            continue
        entry = {"type": part.get_content_type(),
                 "filename": part.get_filename(),
                 "transfer": part.get("Content-Transfer-Encoding", "")}
        if part.get_filename() is not None:
            count += 1
            target = os.path.join(out, "attachment-%d" % count)
            with open(target, "wb") as f:
                f.write(part.get_payload(decode=True))
            entry["file"] = target
        else:
            entry["text"] = part.get_content()
        result["parts"].append(entry)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
