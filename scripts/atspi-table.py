#!/usr/bin/python3
"""Prints what a screen reader finds in the running game over AT-SPI: the accessible tree of
the game's window (roles and names) and the table's status line."""
import sys
import time

import pyatspi


def walk(node, depth, out, limit=12):
    if node is None or depth > limit:
        return
    try:
        name = node.name or ""
        role = node.getRoleName()
        states = node.getState().getStates()
    except Exception:  # an object that went away while walking
        return
    hidden = pyatspi.STATE_SHOWING not in states and depth > 1
    if not hidden:
        out.append("  " * depth + f"[{role}] {name}")
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, out, limit)


def main():
    deadline = time.time() + float(sys.argv[1] if len(sys.argv) > 1 else 20)
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and "belvane" in (app.name or "").lower():
                out = []
                walk(app, 0, out)
                if any("Game table" in line for line in out):
                    print("\n".join(out))
                    return 0
        time.sleep(0.5)
    desktop = pyatspi.Registry.getDesktop(0)
    names = [desktop.getChildAtIndex(i).name for i in range(desktop.childCount) if desktop.getChildAtIndex(i)]
    print("the game's table was not found on the accessibility bus; applications: %s" % names, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
