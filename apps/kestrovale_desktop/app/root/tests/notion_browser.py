#!/usr/bin/env python3
"""A browser for a sign-in run of the real program, named in BROWSER: it
follows the sign-in address through its redirects (loopback only, so that
nothing leaves the machine) and opens the "kestrovale:" address it ends at
the way the desktop does, through the program's desktop entry
"kestrovale.desktop" in the data folder, with the address as its argument.

It logs where it went without any query: the addresses carry a one-time
code and, at the end, the access token.

Usage: notion_browser.py URL (its log: NOTION_RUN_BROWSER_LOG, else stderr)
"""

import configparser
import http.client
import os
import shlex
import subprocess
import sys
import urllib.parse

MAX_REDIRECTS = 10
# The program started for the callback hands the address on and ends at
# once; one that runs on did not find the first.
HAND_OFF_SECONDS = 30


def log(line):
    target = os.environ.get("NOTION_RUN_BROWSER_LOG")
    if target:
        with open(target, "a", encoding="utf-8") as out:
            out.write(line + "\n")
    else:
        print(line, file=sys.stderr)


def follow(address):
    """The address the redirects end at, or None."""
    for _ in range(MAX_REDIRECTS):
        parts = urllib.parse.urlsplit(address)
        if parts.scheme != "http" or parts.hostname != "127.0.0.1":
            return address
        connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=15)
        target = parts.path + ("?" + parts.query if parts.query else "")
        connection.request("GET", target)
        reply = connection.getresponse()
        reply.read()
        log(f"browser: GET {parts.path} -> {reply.status}")
        location = reply.getheader("Location")
        connection.close()
        if reply.status not in (301, 302, 303, 307, 308) or not location:
            return None
        address = urllib.parse.urljoin(address, location)
    return None


def desktop_entry_command(scheme, address):
    """The Exec line of the entry that handles the scheme, with %u filled in."""
    data_home = os.environ.get("XDG_DATA_HOME") or os.path.expanduser("~/.local/share")
    path = os.path.join(data_home, "applications", "kestrovale.desktop")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    if not entry.read(path, encoding="utf-8"):
        return None
    section = entry["Desktop Entry"]
    if f"x-scheme-handler/{scheme}" not in section.get("MimeType", "").split(";"):
        return None
    # The file's string escapes first, then the Exec quoting, then the field codes.
    exec_line = section["Exec"].replace("\\\\", "\\")
    command = []
    for argument in shlex.split(exec_line):
        if argument == "%u":
            command.append(address)
        else:
            command.append(argument.replace("%%", "%"))
    return command


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    end = follow(sys.argv[1])
    if end is None:
        log("browser: the sign-in did not end at an address to open")
        return 1
    scheme = urllib.parse.urlsplit(end).scheme
    if scheme != "kestrovale":
        log(f"browser: the sign-in ended at a {scheme}: address, which it does not open")
        return 1
    command = desktop_entry_command(scheme, end)
    if command is None:
        log("browser: no desktop entry handles kestrovale: addresses")
        return 1
    started = subprocess.Popen(command, stdin=subprocess.DEVNULL)
    try:
        status = started.wait(timeout=HAND_OFF_SECONDS)
    except subprocess.TimeoutExpired:
        started.kill()
        started.wait()
        log("browser: the program started with the callback address did not end")
        return 1
    log(f"browser: opened the kestrovale: address through the desktop entry; the program ended with {status}")
    return 0 if status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
