# SPDX-License-Identifier: GPL-3.0-or-later
# What every replay stand-in shares: its argv recorded as one JSON line in $STANDIN_LOG,
# and events (signals seen) recorded the same way.
import json
import os
import sys


def record(kind, **fields):
    path = os.environ.get("STANDIN_LOG")
    if not path:
        return
    entry = {"prog": os.path.basename(sys.argv[0]), "kind": kind, "pid": os.getpid()}
    entry.update(fields)
    with open(path, "a") as f:
        f.write(json.dumps(entry) + "\n")
        f.flush()


def record_argv():
    record("argv", argv=sys.argv[1:])


def option(args, name, default=None):
    if name in args:
        i = args.index(name)
        if i + 1 < len(args):
            return args[i + 1]
    return default
