#!/usr/bin/env python3
"""Runs one part of a QtTest or Qt Quick Test executable, so that CTest can run a long test's
parts side by side:

    run_part.py PART PARTS EXECUTABLE [ARGUMENTS...]

The executable lists its own test functions (-functions); part PART (1..PARTS) runs every
PARTS-th of them, from the PART-th on, so that the parts together run each function exactly once,
also those added later. So its functions must not rely on the ones before them (a test whose
last functions run after a sign-out, say, stays whole). Exits with the executable's status."""
import re
import subprocess
import sys


def main() -> int:
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    part, parts, command = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
    if not 1 <= part <= parts:
        print(f"run_part.py: part {part} of {parts}?", file=sys.stderr)
        return 2

    # The listing needs the same arguments (e.g. -input DIR), but writes no log.
    listing_args, i = [], 1
    while i < len(command):
        if command[i] == "-o":
            i += 2
            continue
        listing_args.append(command[i])
        i += 1
    listing = subprocess.run([command[0], *listing_args, "-functions"], capture_output=True, text=True)
    functions = [m.group(1) for line in (listing.stdout + listing.stderr).splitlines()
                 if (m := re.fullmatch(r"\s*([\w:]+)\(\)\s*", line))]
    if listing.returncode != 0 or not functions:
        sys.stderr.write(listing.stdout + listing.stderr)
        print(f"run_part.py: {command[0]} listed no test functions (status {listing.returncode})",
              file=sys.stderr)
        return 1

    mine = functions[part - 1::parts]
    if not mine:
        print(f"run_part.py: part {part} of {parts} has none of the {len(functions)} functions")
        return 0
    return subprocess.run([*command, *mine]).returncode


if __name__ == "__main__":
    sys.exit(main())
