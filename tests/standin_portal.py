#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 Quellor
# SPDX-License-Identifier: MIT

"""A stand-in for the desktop's portal, for the tests of the portal client
and of picking from the screen (tst_portalcolourpick, tst_screenpick,
tst_screenpick_wayland): org.freedesktop.portal.Desktop with a Screenshot
interface whose PickColor answers as the mode given says, on the session bus
of the test (a private one). It covers what a real desktop rarely does on cue.

    standin_portal.py MODE [RED GREEN BLUE]

Modes:
    colour R G B     Response 0 with the colour (R, G, B), doubles as given
    elsewhere R G B  the same, on a request object other than the one the
                     caller's handle_token names (as older portals did)
    cancelled        Response 1: the person cancelled
    failed           Response 2: the interaction ended some other way
    error            PickColor answers with a D-Bus error
    text             Response 0 whose colour is a text, not a structure
    two              Response 0 whose colour is a structure of two doubles
    silent           the request stays open: no Response ever; Close is noted
    leave            the portal leaves the bus right after PickColor's reply
    version1         the Screenshot interface is version 1 (before PickColor)
    mute             the version is never told (Properties.Get gets no reply)

The test asks what happened through org.tintovar.test.StandIn on the same
object: Calls() is how many PickColor calls came, Gets() how many property
reads, Closed() the request objects closed with Request.Close.
"""

import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
REQUEST = "org.freedesktop.portal.Request"
CONTROL = "org.tintovar.test.StandIn"


class Request(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.portal.closed.append(dbus.ObjectPath(self.path))
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, mode, colour):
        super().__init__(bus, PATH)
        self.bus = bus
        self.mode = mode
        self.colour = colour
        self.calls = 0
        self.gets = 0
        self.closed = []
        self.requests = []

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v",
                         async_callbacks=("reply", "error"))
    def Get(self, interface, name, reply, error):
        self.gets += 1
        if interface != SCREENSHOT or name != "version":
            error(dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.InvalidArgs"))
        elif self.mode != "mute":  # mute: never replies
            reply(dbus.UInt32(1 if self.mode == "version1" else 2, variant_level=1))

    @dbus.service.method(SCREENSHOT, in_signature="sa{sv}", out_signature="o", sender_keyword="sender")
    def PickColor(self, parent_window, options, sender):
        self.calls += 1
        if self.mode == "error":
            raise dbus.exceptions.DBusException("the stand-in fails", name="org.freedesktop.portal.Error.Failed")
        token = str(options.get("handle_token", "none"))
        if self.mode == "elsewhere":
            path = PATH + "/request/elsewhere/" + token
        else:
            path = PATH + "/request/" + sender[1:].replace(".", "_") + "/" + token
        request = Request(self.bus, path, self)
        self.requests.append(request)
        if self.mode == "elsewhere":
            # The caller can listen on this object only once it has the reply
            # that names it, and when that is cannot be seen from here: the
            # answer comes again every 100 ms, as long as this request is the
            # last one (a caller takes the first that reaches it).
            GLib.timeout_add(100, self.answer_again, request)
        else:
            # The answer follows the call's reply, as a portal's does.
            GLib.idle_add(self.answer, request)
        return dbus.ObjectPath(path)

    def answer_again(self, request):
        if request is not self.requests[-1] or dbus.ObjectPath(request.path) in self.closed:
            return False
        self.answer(request)
        return True

    def answer(self, request):
        red, green, blue = self.colour
        colour = dbus.Struct((dbus.Double(red), dbus.Double(green), dbus.Double(blue)), signature="ddd")
        if self.mode in ("colour", "elsewhere", "version1"):
            request.Response(dbus.UInt32(0), dbus.Dictionary({"color": colour}, signature="sv"))
        elif self.mode == "cancelled":
            request.Response(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
        elif self.mode == "failed":
            request.Response(dbus.UInt32(2), dbus.Dictionary({}, signature="sv"))
        elif self.mode == "text":
            request.Response(dbus.UInt32(0), dbus.Dictionary({"color": dbus.String("#12ab34")}, signature="sv"))
        elif self.mode == "two":
            two = dbus.Struct((dbus.Double(red), dbus.Double(green)), signature="dd")
            request.Response(dbus.UInt32(0), dbus.Dictionary({"color": two}, signature="sv"))
        elif self.mode == "leave":
            self.bus.release_name(SERVICE)
            loop.quit()
        return False

    @dbus.service.method(CONTROL, in_signature="", out_signature="u")
    def Calls(self):
        return dbus.UInt32(self.calls)

    @dbus.service.method(CONTROL, in_signature="", out_signature="u")
    def Gets(self):
        return dbus.UInt32(self.gets)

    @dbus.service.method(CONTROL, in_signature="", out_signature="ao")
    def Closed(self):
        return dbus.Array(self.closed, signature="o")


MODES = ("colour", "elsewhere", "cancelled", "failed", "error", "text", "two", "silent", "leave", "version1", "mute")
if len(sys.argv) < 2 or sys.argv[1] not in MODES:
    sys.exit("usage: standin_portal.py MODE [RED GREEN BLUE]; MODE is one of " + ", ".join(MODES))
mode = sys.argv[1]
colour = tuple(float(v) for v in sys.argv[2:5]) if len(sys.argv) >= 5 else (0.0, 0.0, 0.0)

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
loop = GLib.MainLoop()
session = dbus.SessionBus()
portal = Portal(session, mode, colour)
# Named last, once the object answers: the test waits for the name.
name = dbus.service.BusName(SERVICE, session, do_not_queue=True)
loop.run()
