#!/usr/bin/python3
"""Runs one measuring program on a blind player's desktop: a session bus,
the accessibility bus and Orca listening (tests/readers/reader_session.py),
on this X display, and ends them after it.

    with_reader.py FOLDER PROGRAM [ARGUMENT ...]

The program's output passes through; its status is this script's.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "readers"))
from reader_session import reader_session  # noqa: E402

with reader_session(display=os.environ["DISPLAY"], folder=sys.argv[1]) as session:
    sys.exit(subprocess.run(sys.argv[2:], env=session.env).returncode)
