#!/usr/bin/env python3
"""The Linux side of a stand-in SDK under Wine: runs the real em++ for it.

usage: emxx_forward.py SPOOL_FOLDER WINE_DRIVE_C EM_CONFIG

The stand-in driver (tests/app/programs/fake_emxx.cpp with FAKE_EMXX_FORWARD)
writes request.txt into SPOOL_FOLDER: its working folder (cwd=, UTF-8) and
its arguments (arg=, in the system's ANSI code page, 1252 here). Each
request runs Debian's em++ with the Windows paths turned into this system's
(C:\\ is WINE_DRIVE_C, Z:\\ the root), in the request's folder; the exit code goes to
done.txt. Runs until killed.
"""
import os
import subprocess
import sys
import time


def unix(text, drive_c):
    """Every C:\\ path in text as this system's path; backslashes become slashes."""
    for prefix in ("C:\\", "C:/", "c:\\", "c:/"):
        text = text.replace(prefix, drive_c.rstrip("/") + "/")
    for prefix in ("Z:\\", "Z:/", "z:\\", "z:/"):  # Wine's drive for this system's root
        text = text.replace(prefix, "/")
    return text.replace("\\", "/")


def main():
    spool, drive_c, config = sys.argv[1:4]
    request = os.path.join(spool, "request.txt")
    while True:
        if not os.path.exists(request):
            time.sleep(0.1)
            continue
        lines = open(request, "rb").read().split(b"\n")
        os.remove(request)
        cwd = [line[4:].decode("utf-8") for line in lines if line.startswith(b"cwd=")][0]
        args = [unix(line[4:].decode("cp1252"), drive_c) for line in lines if line.startswith(b"arg=")]
        env = dict(os.environ, EM_CONFIG=config)
        env.setdefault("NODE_PATH", "/usr/share/nodejs")
        with open(os.path.join(spool, "em++.log"), "ab") as log:
            log.write(("em++ %r in %s\n" % (args, unix(cwd, drive_c))).encode())
            log.flush()
            code = subprocess.call(["em++"] + args, cwd=unix(cwd, drive_c), env=env, stdout=log, stderr=log,
                                   stdin=subprocess.DEVNULL)
        with open(os.path.join(spool, "done.tmp"), "w") as done:
            done.write("%d\n" % code)
        os.rename(os.path.join(spool, "done.tmp"), os.path.join(spool, "done.txt"))


if __name__ == "__main__":
    main()
