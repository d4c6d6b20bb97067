"""A private X server and a small X client for driving the program from outside.

The client talks to libX11 and libXtst through ctypes: finding top-level windows,
reading their titles and sizes, moving the pointer and clicking, and asking a
window to close the way a window manager's close button does. It is one
in-process client instead of several command-line tools, so nothing is parsed
out of another program's output.
"""

import ctypes
import os
import select
import subprocess
import time

_XLIB = ctypes.CDLL("libX11.so.6")
_XTEST = ctypes.CDLL("libXtst.so.6")

_P = ctypes.c_void_p
_ULONG = ctypes.c_ulong
_INT = ctypes.c_int
_UINT = ctypes.c_uint

IS_VIEWABLE = 2
CLIENT_MESSAGE = 33
ANY_PROPERTY_TYPE = 0


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", _INT), ("y", _INT), ("width", _INT), ("height", _INT), ("border_width", _INT),
                ("depth", _INT), ("visual", _P), ("root", _ULONG), ("c_class", _INT),
                ("bit_gravity", _INT), ("win_gravity", _INT), ("backing_store", _INT),
                ("backing_planes", _ULONG), ("backing_pixel", _ULONG), ("save_under", _INT),
                ("colormap", _ULONG), ("map_installed", _INT), ("map_state", _INT),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", _INT), ("screen", _P)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", _INT), ("serial", _ULONG), ("send_event", _INT), ("display", _P),
                ("window", _ULONG), ("message_type", _ULONG), ("format", _INT), ("l", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _declare(function, result, *arguments):
    function.restype = result
    function.argtypes = list(arguments)


_declare(_XLIB.XOpenDisplay, _P, ctypes.c_char_p)
_declare(_XLIB.XCloseDisplay, _INT, _P)
_declare(_XLIB.XDefaultRootWindow, _ULONG, _P)
_declare(_XLIB.XSync, _INT, _P, _INT)
_declare(_XLIB.XFree, _INT, _P)
_declare(_XLIB.XInternAtom, _ULONG, _P, ctypes.c_char_p, _INT)
_declare(_XLIB.XQueryTree, _INT, _P, _ULONG, ctypes.POINTER(_ULONG), ctypes.POINTER(_ULONG),
         ctypes.POINTER(ctypes.POINTER(_ULONG)), ctypes.POINTER(_UINT))
_declare(_XLIB.XGetWindowAttributes, _INT, _P, _ULONG, ctypes.POINTER(_WindowAttributes))
_declare(_XLIB.XTranslateCoordinates, _INT, _P, _ULONG, _ULONG, _INT, _INT, ctypes.POINTER(_INT),
         ctypes.POINTER(_INT), ctypes.POINTER(_ULONG))
_declare(_XLIB.XGetWindowProperty, _INT, _P, _ULONG, _ULONG, ctypes.c_long, ctypes.c_long, _INT, _ULONG,
         ctypes.POINTER(_ULONG), ctypes.POINTER(_INT), ctypes.POINTER(_ULONG), ctypes.POINTER(_ULONG),
         ctypes.POINTER(_P))
_declare(_XLIB.XSendEvent, _INT, _P, _ULONG, _INT, ctypes.c_long, ctypes.POINTER(_Event))
_declare(_XLIB.XSetErrorHandler, _P, _P)
_declare(_XTEST.XTestFakeMotionEvent, _INT, _P, _INT, _INT, _INT, _ULONG)
_declare(_XTEST.XTestFakeButtonEvent, _INT, _P, _UINT, _INT, _ULONG)

# A window can vanish between listing it and asking about it; Xlib's default
# handler would end this process for that, so errors are only noted.
_ERROR_HANDLER = ctypes.CFUNCTYPE(_INT, _P, _P)(lambda display, event: 0)
_XLIB.XSetErrorHandler(ctypes.cast(_ERROR_HANDLER, _P))


def wait_until(condition, timeout, what, interval=0.05):
    """Polls `condition` until it returns something true; fails saying `what` (a text, or a
    function giving one, so that it can describe the state at the time of failure)."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("gave up after %d s waiting for %s" % (timeout, what() if callable(what) else what))
        time.sleep(interval)


class XServer:
    """Xvfb on a display number it picks itself, so parallel runs never meet."""

    def __init__(self, width=1280, height=1024):
        reader, writer = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "%dx%dx24" % (width, height),
             "-dpi", "96", "-nolisten", "tcp", "-noreset"],
            pass_fds=[writer], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
        os.close(writer)
        number = b""
        deadline = time.monotonic() + 60
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([reader], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(reader, 16) if ready else b""
            if not chunk:
                self.stop()
                raise RuntimeError("Xvfb did not start: %s" % self.process.stderr.read().decode(errors="replace"))
            number += chunk
        os.close(reader)
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Window:
    def __init__(self, client, window_id):
        self.client = client
        self.id = window_id

    def __repr__(self):
        return "Window(0x%x %r)" % (self.id, self.title())

    def title(self):
        return self.client.text_property(self.id, "_NET_WM_NAME")

    def pid(self):
        return self.client.cardinal_property(self.id, "_NET_WM_PID")

    def icons(self):
        """The window's icons (_NET_WM_ICON) as (width, height, [ARGB pixel, ...]) each."""
        values = self.client.cardinal_list_property(self.id, "_NET_WM_ICON")
        icons = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            icons.append((width, height, values[2:2 + width * height]))
            values = values[2 + width * height:]
        return icons

    def geometry(self):
        """(x, y, width, height) on the screen, or None once the window is gone."""
        attributes = _WindowAttributes()
        if not _XLIB.XGetWindowAttributes(self.client.display, self.id, ctypes.byref(attributes)):
            return None
        x, y, child = _INT(), _INT(), _ULONG()
        _XLIB.XTranslateCoordinates(self.client.display, self.id, self.client.root, 0, 0,
                                    ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value, attributes.width, attributes.height

    def is_viewable(self):
        attributes = _WindowAttributes()
        if not _XLIB.XGetWindowAttributes(self.client.display, self.id, ctypes.byref(attributes)):
            return False
        return attributes.map_state == IS_VIEWABLE

    def close(self):
        """What a window manager's close button does: WM_DELETE_WINDOW."""
        event = _Event()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = self.id
        event.xclient.message_type = self.client.atom("WM_PROTOCOLS")
        event.xclient.format = 32
        event.xclient.l[0] = self.client.atom("WM_DELETE_WINDOW")
        event.xclient.l[1] = 0
        _XLIB.XSendEvent(self.client.display, self.id, 0, 0, ctypes.byref(event))
        _XLIB.XSync(self.client.display, 0)


class XClient:
    def __init__(self, display_name):
        self.display = _XLIB.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open X display %s" % display_name)
        self.root = _XLIB.XDefaultRootWindow(self.display)

    def close(self):
        _XLIB.XCloseDisplay(self.display)

    def atom(self, name):
        return _XLIB.XInternAtom(self.display, name.encode(), 0)

    def _property(self, window_id, name, longest=1 << 16):
        kind, width, count, left = _ULONG(), _INT(), _ULONG(), _ULONG()
        data = _P()
        status = _XLIB.XGetWindowProperty(self.display, window_id, self.atom(name), 0, longest, 0,
                                          ANY_PROPERTY_TYPE, ctypes.byref(kind), ctypes.byref(width),
                                          ctypes.byref(count), ctypes.byref(left), ctypes.byref(data))
        if status != 0 or not data.value:
            return None, 0, 0
        return data, width.value, count.value

    def text_property(self, window_id, name):
        data, width, count = self._property(window_id, name)
        if data is None:
            return None
        text = ctypes.string_at(data, count * width // 8).decode("utf-8", errors="replace")
        _XLIB.XFree(data)
        return text

    def cardinal_property(self, window_id, name):
        data, width, count = self._property(window_id, name)
        if data is None:
            return None
        value = ctypes.cast(data, ctypes.POINTER(_ULONG))[0] if width == 32 and count else None
        _XLIB.XFree(data)
        return value

    def cardinal_list_property(self, window_id, name):
        """A 32-bit property as a list of numbers (Xlib hands each over in a C long)."""
        data, width, count = self._property(window_id, name, longest=1 << 22)
        if data is None:
            return []
        values = [ctypes.cast(data, ctypes.POINTER(_ULONG))[i] & 0xffffffff for i in range(count)] \
            if width == 32 else []
        _XLIB.XFree(data)
        return values

    def top_windows(self):
        """The mapped top-level windows, bottom first."""
        root, parent = _ULONG(), _ULONG()
        children = ctypes.POINTER(_ULONG)()
        count = _UINT()
        if not _XLIB.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                ctypes.byref(children), ctypes.byref(count)):
            return []
        ids = [children[i] for i in range(count.value)]
        if children:
            _XLIB.XFree(children)
        return [Window(self, i) for i in ids if Window(self, i).is_viewable()]

    def windows_titled(self, title):
        return [w for w in self.top_windows() if w.title() == title]

    def wait_for_window(self, title, timeout=60):
        return wait_until(lambda: (self.windows_titled(title) or [None])[0], timeout,
                          lambda: "a window titled %r (windows: %r)" % (title, self.top_windows()))

    def click(self, x, y):
        _XTEST.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        _XLIB.XSync(self.display, 0)
        _XTEST.XTestFakeButtonEvent(self.display, 1, 1, 0)
        _XTEST.XTestFakeButtonEvent(self.display, 1, 0, 0)
        _XLIB.XSync(self.display, 0)

    def move_pointer(self, x, y):
        _XTEST.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        _XLIB.XSync(self.display, 0)
