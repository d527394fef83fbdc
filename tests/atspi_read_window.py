#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 Quellor
# SPDX-License-Identifier: MIT

"""The real program read as a screen reader reads it, through AT-SPI.

Starts the program (TINTOVAR_EXECUTABLE) with Qt's accessibility bridge on,
finds its window and every field and button by their accessible names, moves
the pointer over the picture with xdotool and reads the fields' current
texts, then types a bad colour number and reads the error box.

Needs an X server (tests/with-xvfb), a private D-Bus session
(dbus-run-session) and the accessibility bus (tests/with-atspi). Runs under
Debian's /usr/bin/python3, which has pyatspi (python3-pyatspi).
"""

import os
import signal
import subprocess
import sys
import time

import pyatspi

CAPTION = "Tintovar By Quellor https://tintovar.example/"
PICTURE_ORIGIN = (10, 0)  # the picture's top-left in the client area
COLOUR_FIELD_CENTRE = (613 + 60, 105 + 16)

# Every field by its accessible name, with the caption label that names it
# on screen where the window has one.
FIELDS = {
    "X": "X :",
    "Y": "Y :",
    "Colour number": "Color RGN :",
    "Red": "RED",
    "Green": "GREEN",
    "Blue": "BLUE",
    "Press X": None,
    "Press Y": None,
    "Release X": None,
    "Release Y": None,
    "Copy log": None,
}
BUTTONS = ["Copy-Image"]

# Picture points and what the fields then say: the point, its colour number
# (red in the low byte) and its channels.
PROBES = [
    ((62, 101), {"X": "62", "Y": "101", "Colour number": "65280", "Red": "0", "Green": "255", "Blue": "0"}),
    ((195, 170), {"X": "195", "Y": "170", "Colour number": "16777215", "Red": "255", "Green": "255", "Blue": "255"}),
]

failures = []


def check(condition, message):
    print(("ok:   " if condition else "FAIL: ") + message, flush=True)
    if not condition:
        failures.append(message)
    return condition


def wait_for(predicate, seconds=10.0):
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def xdotool(*arguments):
    result = subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True, timeout=30)
    return result.stdout.strip() if result.returncode == 0 else ""


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def labelled_by(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def application_of(pid):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def named(frame, role, name):
    found = [a for a in descendants(frame) if a.getRole() == role and a.name == name]
    return found[0] if len(found) == 1 else None


def main():
    program = os.environ.get("TINTOVAR_EXECUTABLE")
    if not program:
        print("TINTOVAR_EXECUTABLE names the program under test", file=sys.stderr)
        return 2
    # Qt 6.4 answers on the accessibility bus only when asked to be always on.
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL)
    try:
        return read_window(process)
    finally:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def read_window(process):
    # Asked until it answers: xdotool's search ends, finding nothing, at the
    # first window destroyed while it walks the window tree.
    window = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Tintovar By Quellor"), 60)
    if not check(window and "\n" not in window, "the program's window appears"):
        return 1
    geometry = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).splitlines())
    origin = (int(geometry["X"]), int(geometry["Y"]))

    application = wait_for(lambda: application_of(process.pid))
    if not check(application is not None, "the program is on the accessibility bus"):
        return 1
    frames = [child for child in application if child is not None and child.name == CAPTION]
    if not check(len(frames) == 1, f"one window is named {CAPTION!r}"):
        return 1
    frame = frames[0]

    # On a busy machine the bridge may answer before every object has its
    # name in the registry's cache; a screen reader would ask again.
    wait_for(lambda: all(named(frame, pyatspi.ROLE_TEXT, name) for name in FIELDS), seconds=20)
    fields = {}
    for name, caption in FIELDS.items():
        field = named(frame, pyatspi.ROLE_TEXT, name)
        if check(field is not None, f"one text field is named {name!r}"):
            fields[name] = field
            if caption:
                check(labelled_by(field) == [caption], f"{name!r} is labelled by {caption!r}")
    for name in BUTTONS:
        check(named(frame, pyatspi.ROLE_PUSH_BUTTON, name) is not None, f"one button is named {name!r}")
    # And no field or button that a screen reader could only call "text" or "button".
    unnamed = [a.getRoleName() for a in descendants(frame)
               if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON) and not a.name]
    check(not unnamed, f"every field and button has a name (unnamed: {unnamed})")
    if failures:
        return 1

    for (x, y), expected in PROBES:
        xdotool("mousemove", origin[0] + PICTURE_ORIGIN[0] + x, origin[1] + PICTURE_ORIGIN[1] + y)
        wait_for(lambda: text_of(fields["X"]) == expected["X"] and text_of(fields["Y"]) == expected["Y"])
        for name, text in expected.items():
            read = text_of(fields[name])
            check(read == text, f"after the pointer moved to ({x}, {y}) {name!r} reads {read!r}, expected {text!r}")

    # A bad colour number: every text up to the last key is a number.
    xdotool("mousemove", origin[0] + COLOUR_FIELD_CENTRE[0], origin[1] + COLOUR_FIELD_CENTRE[1])
    xdotool("click", "1")
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "30", "12x")

    # The box is titled after the executable's file name.
    title = os.path.basename(os.environ["TINTOVAR_EXECUTABLE"])

    def error_box():
        for child in application:
            if child is not None and child.getRole() == pyatspi.ROLE_ALERT:
                return child
        return None

    box = wait_for(error_box)
    if check(box is not None, "an alert appears"):
        check(box.name == title, f"the alert is named {box.name!r}, expected {title!r}")
        message = "'12x' is not a valid integer value."
        check(named(box, pyatspi.ROLE_LABEL, message) is not None, f"the alert says {message!r}")
        check(named(box, pyatspi.ROLE_PUSH_BUTTON, "OK") is not None, "the alert has an 'OK' button")
        xdotool("key", "Return")
        check(wait_for(lambda: error_box() is None), "Enter closes the alert")
    read = text_of(fields["Colour number"])
    check(read == "12x", f"'Colour number' keeps what was typed: reads {read!r}")
    return 1 if failures else 0


def give_up(signum, frame):
    raise TimeoutError("the checks took longer than 90 seconds")


if __name__ == "__main__":
    # Whatever hangs, the test ends, and stops the program on its way out;
    # CTest's own time-out would lose the log.
    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(90)
    status = main()
    print(f"{len(failures)} checks failed" if failures else "all checks passed")
    sys.exit(status)
