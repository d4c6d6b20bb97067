"""Reads the program's windows the way a screen reader does, over AT-SPI.

A private session bus and the AT-SPI bus launcher are started for one X display;
Qt then publishes every widget with its role, its text and its place on the
screen. Calls go through `gdbus`, whose printed GVariant values are read back
by the small scanner below.
"""

import os
import re
import subprocess
import tempfile

from x_display import wait_until

ROOT_PATH = "/org/a11y/atspi/accessible/root"
STATE_SHOWING = 25


def _scan_strings(text):
    """The string literals of a printed GVariant value, unescaped, in order."""
    simple = {"a": "\a", "b": "\b", "f": "\f", "n": "\n", "r": "\r", "t": "\t", "v": "\v"}
    found, i = [], 0
    while i < len(text):
        quote = text[i]
        i += 1
        if quote not in "'\"":
            continue
        chars = []
        while text[i] != quote:
            if text[i] != "\\":
                chars.append(text[i])
                i += 1
                continue
            code = text[i + 1]
            if code in "uU":
                digits = 4 if code == "u" else 8
                chars.append(chr(int(text[i + 2:i + 2 + digits], 16)))
                i += 2 + digits
            else:
                chars.append(simple.get(code, code))
                i += 2
        found.append("".join(chars))
        i += 1
    return found


def _scan_numbers(text):
    return [int(n) for n in re.findall(r"-?\b\d+\b", re.sub(r"\b(u?int\d+|byte)\b", " ", text))]


class AccessibilityBus:
    """A session bus and an AT-SPI bus of their own, for one X display."""

    def __init__(self, x_client, display):
        self.runtime_dir = tempfile.TemporaryDirectory(prefix="kelvaro-a11y-")
        os.chmod(self.runtime_dir.name, 0o700)
        reader, writer = os.pipe()
        self.session_bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % writer],
            pass_fds=[writer], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(writer)
        with os.fdopen(reader) as stream:
            self.session_address = stream.readline().strip()
        if not self.session_address:
            raise RuntimeError("dbus-daemon did not start")
        self.environment = {
            "DISPLAY": display,
            "DBUS_SESSION_BUS_ADDRESS": self.session_address,
            "XDG_RUNTIME_DIR": self.runtime_dir.name,
        }
        self.launcher = subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            env=dict(os.environ, **self.environment), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self.address = wait_until(lambda: x_client.text_property(x_client.root, "AT_SPI_BUS"), 60,
                                  "the AT-SPI bus to announce itself")

    def program_environment(self):
        """What a program needs to be seen by the screen reader."""
        return dict(self.environment, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")

    def stop(self):
        # The launcher's own bus and the registry it starts share its process group.
        for process in (self.launcher, self.session_bus):
            if process.poll() is None:
                os.killpg(process.pid, 15)
                process.wait(timeout=20)
        self.runtime_dir.cleanup()


NULL_OBJECT = "/org/a11y/atspi/null"


class Node:
    """One accessible object: a window, a label, a button, a table cell..."""

    def __init__(self, reader, bus_name, path):
        self.reader = reader
        self.bus_name = bus_name
        self.path = path
        self.name = reader.call(bus_name, path, "org.freedesktop.DBus.Properties.Get",
                                "org.a11y.atspi.Accessible", "Name", kind="string")
        self.role = reader.call(bus_name, path, "org.a11y.atspi.Accessible.GetRoleName", kind="string")
        # Item views (the file dialog's list) report children they have not
        # made yet as the null object.
        self.children = [Node(reader, b, p) for b, p in reader.children(bus_name, path) if p != NULL_OBJECT]

    def __repr__(self):
        return "%s %r" % (self.role, self.name)

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find(self, role=None, name=None):
        return [n for n in self.walk() if (role is None or n.role == role) and (name is None or n.name == name)]

    def find_one(self, role=None, name=None):
        found = self.find(role, name)
        if len(found) != 1:
            raise AssertionError("expected one %s %r, found %r" % (role, name, found))
        return found[0]

    def texts(self, role=None):
        return [n.name for n in self.walk() if n.name and (role is None or n.role == role)]

    def extents(self):
        """(x, y, width, height) on the screen."""
        return tuple(self.reader.call(self.bus_name, self.path, "org.a11y.atspi.Component.GetExtents", "0",
                                      kind="numbers"))

    def centre(self):
        x, y, width, height = self.extents()
        return x + width // 2, y + height // 2

    def is_showing(self):
        low, high = self.reader.call(self.bus_name, self.path, "org.a11y.atspi.Accessible.GetState",
                                     kind="numbers")
        return bool((low | high << 32) >> STATE_SHOWING & 1)


class ScreenReader:
    def __init__(self, address):
        self.address = address

    def call(self, bus_name, path, method, *arguments, kind):
        completed = subprocess.run(
            ["gdbus", "call", "--address", self.address, "--dest", bus_name, "--object-path", path,
             "--method", method, *arguments], capture_output=True, text=True, timeout=60)
        if completed.returncode != 0:
            raise RuntimeError("%s on %s failed: %s" % (method, path, completed.stderr.strip()))
        if kind == "string":
            return _scan_strings(completed.stdout)[0]
        if kind == "strings":
            return _scan_strings(completed.stdout)
        return _scan_numbers(completed.stdout)

    def children(self, bus_name, path):
        names = self.call(bus_name, path, "org.a11y.atspi.Accessible.GetChildren", kind="strings")
        return list(zip(names[0::2], names[1::2]))

    def application_of(self, pid):
        """The accessible application of process `pid`, or None while it has not registered."""
        for bus_name, path in self.children("org.a11y.atspi.Registry", ROOT_PATH):
            owner = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.GetConnectionUnixProcessID", bus_name, kind="numbers")
            if owner == [pid]:
                return bus_name, path
        return None

    def windows(self, pid, timeout=60):
        """The top-level windows of process `pid`, each with its whole tree of widgets."""
        bus_name, path = wait_until(lambda: self.application_of(pid), timeout,
                                    "process %d to appear to the screen reader" % pid, interval=0.2)
        return [Node(self, b, p) for b, p in self.children(bus_name, path)]

    def window(self, pid, title, timeout=60):
        def lookup():
            matches = [w for w in self.windows(pid, timeout) if w.name == title]
            return matches[0] if matches else None
        return wait_until(lookup, timeout, "the screen reader to see a window %r" % title, interval=0.2)
