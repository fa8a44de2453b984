#!/usr/bin/env python3
"""Writes crafted inputs of about 1 MB that a hostile peer could send, for
replaying through the fuzz targets of the session package (libFuzzer's own
inputs stay under its -max_len of 4,096 bytes and never reach these sizes).

    fuzz/tools/crafted_inputs.py OUT_DIR [--size BYTES]
    fuzz/tools/time_crafted.sh BUILD_FUZZ_DIR OUT_DIR

Each file is named <family>.<shape>: "json" files are whole JSON texts for
the targets that read one text (session_message, relay_frame, link_note,
session_member, session_invite, ...); "line" files are for the targets that
split their input into lines; "bytes" files are for the targets whose first
byte chooses a test (the script writes each choice)."""

import argparse
import os

MB = 1_000_000


def fill(head, item, tail, size, sep=","):
    """head + item(0) sep item(1) ... + tail, as close to `size` as the
    items allow."""
    parts = [head]
    used = len(head) + len(tail)
    i = 0
    while True:
        piece = (sep if i else "") + item(i)
        if used + len(piece) > size:
            break
        parts.append(piece)
        used += len(piece)
        i += 1
    parts.append(tail)
    return "".join(parts)


def json_inputs(size):
    n = lambda i: str(i)
    yield "unknown_keys", fill('{"t":"snap","snapshot":{', lambda i: f'"k{i}":0', "}}", size)
    yield "repeated_key", fill('{"t":"snap","snapshot":{', lambda i: '"rev":1', "}}", size)
    yield "repeated_tag", fill("{", lambda i: '"t":"bye"', "}", size)
    yield "empty_arrays", fill('{"t":"snap","x":[', lambda i: "[]", "]}", size)
    yield "empty_objects", fill('{"t":"snap","x":[', lambda i: "{}", "]}", size)
    yield "deep_arrays", fill('{"t":"snap","x":[', lambda i: "[" * 61 + "]" * 61, "]}", size)
    yield "deep_objects", fill('{"t":"snap","x":[', lambda i: '{"a":' * 30 + "0" + "}" * 30, "]}", size)
    yield "zeros", fill('{"t":"snap","x":[', lambda i: "0", "]}", size)
    yield "long_numbers", fill('{"t":"snap","x":[', lambda i: "1" * 30 + "e-400", "]}", size)
    yield "huge_exponents", fill('{"t":"snap","snapshot":{"themeC":[', lambda i: "1e999999", "]}}", size)
    yield "colours_one_digit", fill('{"t":"snap","snapshot":{"themeC":[', lambda i: str(i % 10), "]}}", size)
    yield "colours_reals", fill('{"t":"snap","snapshot":{"themeC":[', lambda i: "1.5", "]}}", size)
    yield "present_empty_ids", fill('{"t":"snap","snapshot":{"present":[', lambda i: '""', "]}}", size)
    yield "present_ids", fill('{"t":"snap","snapshot":{"present":[', lambda i: f'"d{i}"', "]}}", size)
    yield "tiny_strings", fill('{"t":"snap","x":[', lambda i: '"a"', "]}", size)
    yield "escapes", '{"t":"bye","reason":"' + "\\n" * ((size - 30) // 2) + '"}'
    yield "unicode_escapes", '{"t":"bye","reason":"' + "\\u00e9" * ((size - 30) // 6) + '"}'
    yield "surrogate_pairs", '{"t":"bye","reason":"' + "\\ud83d\\ude00" * ((size - 30) // 12) + '"}'
    yield "lone_surrogates", '{"t":"bye","reason":"' + "\\ud83d" * ((size - 30) // 6) + '"}'
    yield "lone_surrogate_keys", fill('{"t":"leaseEditors","editors":{', lambda i: f'"\\ud83d{i}":"a"', "}}", size)
    yield "raw_unicode", '{"t":"bye","reason":"' + "é" * ((size - 30) // 2) + '"}'
    yield "editors", fill('{"t":"leaseEditors","editors":{', lambda i: f'"s{i}":"a"', "}}", size)
    yield "editors_unsorted", fill('{"t":"leaseEditors","editors":{', lambda i: f'"s{(i * 7919) % 1000003}":"a"', "}}", size)
    yield "editors_empty_names", fill('{"t":"leaseEditors","editors":{', lambda i: f'"{i}":""', "}}", size)
    yield "editors_repeated", fill('{"t":"leaseEditors","editors":{', lambda i: f'"s{i % 1000}":"a"', "}}", size)
    yield "lib_entries", fill('{"t":"libSnap","entries":[', lambda i: f'{{"id":"s{i}","rev":3,"json":"{{}}"}}', "]}", size)
    yield "lib_collections", fill('{"t":"libCollections","items":[', lambda i: f'{{"id":"c{i}","name":"B"}}', "]}", size)
    yield "media_items", fill('{"t":"mediaItems","req":"r","items":[', lambda i: f'{{"id":"{i}","name":"A","size":1,"kind":"video"}}', "]}", size)
    yield "voice_inputs", fill('{"t":"voiceInputs","ok":true,"in":[', lambda i: f'{{"id":"{i}","name":""}}', "]}", size)
    yield "version_blocks", fill('{"t":"scriptVersion","orig":"h","lang":"en","blocks":[', lambda i: '""', '],"ids":[]}', size)
    yield "strip_displays", fill('{"t":"stripState","ds":[', lambda i: f'{{"d":"D{i}","x":0,"y":0,"w":1,"h":1}}', "]}", size)
    yield "whitespace", '{"t":"bye"' + " " * (size - 12) + "}"
    yield "script_long", '{"t":"script","id":"s","hash":"h","text":"' + "a\\\"" * ((size - 50) // 3) + '"}'
    yield "frame_long", '{"t":"enc","n":"AAAAAAAAAAAAAAAA","b":"' + "A" * (size - 50) + '"}'
    yield "relay_peers", fill("", lambda i: f'{{"t":"peer","id":"m{i}","connected":true}}', "", size, sep="\n")


def line_inputs(size):
    yield "txt_attributes", "name\n" + fill("", lambda i: f"k{i}=v", "", size - 5, sep="\n")
    yield "txt_repeated", "name\n" + fill("", lambda i: "sid=1", "", size - 5, sep="\n")
    yield "addresses", "name\n" + fill("", lambda i: f"@10.0.{i // 256 % 256}.{i % 256}", "", size - 5, sep="\n")
    yield "empty_lines", "\n" * size
    yield "link_steps", fill("", lambda i: "o" if i % 2 == 0 else "+", "", size, sep="\n")
    yield "link_offers", fill("", lambda i: '{"t":"linkOffer","id":"dev-peer","name":"P","tok":"T"}', "", size, sep="\n")


def target_inputs(size):
    """Inputs in the line languages of single targets, named after them."""
    snap = lambda i: f'{{"t":"snap","snapshot":{{"rev":{i},"present":["d1"]}}}}'
    yield "admission_messages", fill("0c\n", lambda i: '0m {"t":"hello","v":4,"id":"d1","name":"D"}', "", size, sep="\n")
    yield "admission_joins", fill("", lambda i: f"{i % 8}c\n{i % 8}l", "", size, sep="\n")
    yield "admission_proofs", fill("", lambda i: f"{i % 8}c\n{i % 8}w", "", size, sep="\n")
    yield "admission_time", fill("0c\n", lambda i: "t", "", size, sep="\n")
    yield "member_snapshots", "\0" + fill("+\n", snap, "", size - 1, sep="\n")
    yield "member_updown", "\1" + fill("", lambda i: "+\n-", "", size - 1, sep="\n")
    yield "member_welcomes", "\0" + fill("+\n", lambda i: '{"t":"welcome","kind":"desktop","v":4,"hostId":"h","session":"s"}', "", size - 1, sep="\n")
    yield "head_headers", fill("GET /session HTTP/1.1\r\n", lambda i: f"X-{i}: v\r\n", "\r\n", size, sep="")
    yield "head_upgrade_repeated", fill("GET /session HTTP/1.1\r\n", lambda i: "Upgrade: websocket\r\n", "\r\n", size, sep="")
    yield "head_long_line", "GET /" + "a" * (size - 20) + " HTTP/1.1\r\n\r\n"
    yield "pairing_shares", fill("", lambda i: "A" * 87, "", size, sep="\n")
    yield "pairing_empty", "\n" * size
    yield "frame_long_body", "\1" + "AAAAAAAAAAAAAAAA\n" + "A" * (size - 20)
    yield "frame_padding", "\1" + "AAAAAAAAAAAAAAAA\n" + "=" * (size - 20)
    yield "dial_pairs", "\1" + "\x05A" * ((size - 1) // 2)
    yield "kex_long", "\0" + "A" * (size - 1)
    yield "rendezvous_share_offer", "\1" + '{"t":"share","x":"' + "A" * (size // 2) + '"}\n{"t":"offer","b":"' + "A" * (size // 2 - 40) + '"}'
    yield "http_status", fill("", lambda i: "Unhandled http status code: 4", "", size, sep="")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--size", type=int, default=MB)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    count = 0
    for kind, items in (("json", json_inputs), ("line", line_inputs), ("own", target_inputs)):
        for name, text in items(args.size):
            data = text.encode("utf-8")
            with open(os.path.join(args.out, f"{name}.{kind}"), "wb") as out:
                out.write(data)
            # The targets whose first byte chooses a test: each choice.
            if kind == "json":
                for choice in (0, 1, 2):
                    with open(os.path.join(args.out, f"{name}.bytes{choice}"), "wb") as out:
                        out.write(bytes([choice]) + data)
            count += 1
    print(f"{count} inputs in {args.out}")


if __name__ == "__main__":
    main()
