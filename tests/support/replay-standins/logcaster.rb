#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Stand-in of the pipe converter: checks that "--fd N" is its only descriptor above 2,
# copies the LTM frames of $STANDIN_FRAMES into it and exits; with $STANDIN_WAIT it then
# waits for SIGTERM (SIGCONT is recorded).
import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin_common as sc

sc.record_argv()
args = sys.argv[1:]
fd = int(sc.option(args, "--fd", "-1"))
fds = sorted(int(n) for n in os.listdir("/proc/self/fd") if int(n) > 2)
# listdir itself holds one descriptor open while it reads the folder.
fds = [n for n in fds if os.path.exists("/proc/self/fd/%d" % n)]
sc.record("fds", fds=fds, keep=fd)
frames = os.environ.get("STANDIN_FRAMES")
if frames and fd >= 0:
    with open(frames, "rb") as f:
        os.write(fd, f.read())
if os.environ.get("STANDIN_WAIT"):
    signal.signal(signal.SIGCONT, lambda s, f: sc.record("signal", sig="CONT"))

    def term(s, f):
        sc.record("signal", sig="TERM")
        sys.exit(0)

    signal.signal(signal.SIGTERM, term)
    sc.record("waiting")
    while True:
        signal.pause()
