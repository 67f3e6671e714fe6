#!/usr/bin/env python3
"""Runs one part of a QtTest or Qt Quick Test executable, so that CTest can run a long test's
parts side by side:

    run_part.py [--rows] [--in-order-from FUNCTION] PART PARTS EXECUTABLE [ARGUMENTS...]

The executable lists its own test functions (-functions), or with --rows (QtTest only) its
functions' data rows too (-datatags): part PART (1..PARTS) runs every PARTS-th of them, from the
PART-th on, so that the parts together run each function and row exactly once, also those added
later. So they must not rely on the ones before them. With --in-order-from, the functions from
FUNCTION to the last follow one another's state (a sign-out, say): they stay together, in their
order, in the part that gets the first of them. Exits with the executable's status."""
import re
import subprocess
import sys


def listed(command, option, stdout_only=False, quiet=False):
    """The executable's listing under `option`, run with the same arguments (e.g. -input DIR)
    but without its logs; None when it fails."""
    args, i = [], 1
    while i < len(command):
        if command[i] == "-o":
            i += 2
            continue
        args.append(command[i])
        i += 1
    listing = subprocess.run([command[0], *args, option], capture_output=True, text=True)
    if listing.returncode != 0:
        if not quiet:
            sys.stderr.write(listing.stdout + listing.stderr)
        return None
    return (listing.stdout if stdout_only else listing.stdout + listing.stderr).splitlines()


def main() -> int:
    args = sys.argv[1:]
    rows, in_order_from = False, None
    while args and args[0].startswith("--"):
        if args[0] == "--rows":
            rows, args = True, args[1:]
        elif args[0] == "--in-order-from" and len(args) >= 2:
            in_order_from, args = args[1], args[2:]
        else:
            break
    if len(args) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    part, parts, command = int(args[0]), int(args[1]), args[2:]
    if not 1 <= part <= parts:
        print(f"run_part.py: part {part} of {parts}?", file=sys.stderr)
        return 2

    # (function, what to pass to run it): "function", or "function:row" for a row of its data.
    entries = []
    if rows:
        # "Class function" or "Class function row tag" per line, on the standard output (the
        # log's lines go to the error output). A test whose data needs its initTestCase() cannot
        # list its rows: then its functions are shared out whole.
        for line in listed(command, "-datatags", stdout_only=True, quiet=True) or []:
            if m := re.fullmatch(r"\w+ (\w+)(?: (.+))?", line.strip()):
                entries.append((m.group(1), m.group(1) + (":" + m.group(2) if m.group(2) else "")))
    if not entries:
        for line in listed(command, "-functions") or []:
            if m := re.fullmatch(r"\s*([\w:]+)\(\)\s*", line):
                entries.append((m.group(1), m.group(1)))
    if not entries:
        print(f"run_part.py: {command[0]} listed no test functions", file=sys.stderr)
        return 1

    # Units shared out round the parts: one entry each, or the run kept in order as one.
    units = [[entry] for _, entry in entries]
    if in_order_from is not None:
        names = [function for function, _ in entries]
        if in_order_from not in names:
            print(f"run_part.py: {command[0]} has no function {in_order_from}", file=sys.stderr)
            return 1
        at = names.index(in_order_from)
        units = units[:at] + [[entry for unit in units[at:] for entry in unit]]
    mine = [entry for unit in units[part - 1::parts] for entry in unit]
    if not mine:
        print(f"run_part.py: part {part} of {parts} has none of the {len(entries)} entries")
        return 0
    return subprocess.run([*command, *mine]).returncode


if __name__ == "__main__":
    sys.exit(main())
