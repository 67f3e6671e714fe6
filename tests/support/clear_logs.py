#!/usr/bin/env python3
"""Empties the run's log folder and secrets list before the tests start."""
import pathlib
import shutil
import sys

out = pathlib.Path(sys.argv[1])
shutil.rmtree(out / "logs", ignore_errors=True)
(out / "logs").mkdir(parents=True, exist_ok=True)
(out / "secrets.txt").unlink(missing_ok=True)
