#!/usr/bin/env python3
"""Compares belvane-calendar --easter FROM TO with dateutil's Orthodox and Western Easter."""
import subprocess
import sys

from dateutil.easter import EASTER_ORTHODOX, EASTER_WESTERN, easter


def main():
    tool, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    out = subprocess.run([tool, "--easter", str(first), str(last)], check=True,
                         capture_output=True, text=True).stdout.split("\n")
    rows = [line.split() for line in out if line.strip()]
    if len(rows) != last - first + 1:
        print(f"expected {last - first + 1} years, got {len(rows)}")
        return 1
    bad = 0
    for year, orthodox, western in rows:
        y = int(year)
        want_o = easter(y, EASTER_ORTHODOX).isoformat()
        want_w = easter(y, EASTER_WESTERN).isoformat()
        if (orthodox, western) != (want_o, want_w):
            print(f"{y}: got {orthodox} {western}, dateutil gives {want_o} {want_w}")
            bad += 1
    print(f"{len(rows)} years checked, {bad} differ")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
