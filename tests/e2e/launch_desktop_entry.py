"""Starts a desktop entry the way GNOME does: GLib's own launcher, given the entry's file.

Usage: launch_desktop_entry.py FILE.desktop
"""

import ctypes
import sys

GIO = ctypes.CDLL("libgio-2.0.so.0")
GIO.g_desktop_app_info_new_from_filename.restype = ctypes.c_void_p
GIO.g_desktop_app_info_new_from_filename.argtypes = [ctypes.c_char_p]
GIO.g_app_info_launch.restype = ctypes.c_int
GIO.g_app_info_launch.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)]


def main(path):
    entry = GIO.g_desktop_app_info_new_from_filename(path.encode())
    if not entry:
        sys.exit("GLib does not accept %s as a desktop entry" % path)
    error = ctypes.c_void_p()
    if not GIO.g_app_info_launch(entry, None, None, ctypes.byref(error)):
        sys.exit("GLib could not launch %s" % path)


if __name__ == "__main__":
    main(sys.argv[1])
