// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// Reads a running program as a screen reader does: through the accessibility
// (AT-SPI) bus, with plain D-Bus calls. The bus must be up (tests/with-atspi,
// inside dbus-run-session), and the program started with Qt's accessibility
// bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QRect>
#include <QTest>

#include <optional>

class AtspiClient
{
public:
    // Roles, numbered as AT-SPI numbers them (Qt's own role names differ
    // from the usual ones: an alert is an "alert message").
    enum Role : uint { Alert = 2, Label = 29, MenuItem = 35, PushButton = 43, Text = 61, ToolTip = 64 };
    // States, numbered as AT-SPI numbers them.
    enum State : uint { Active = 1, Showing = 25 };

    // One accessible object: the bus name of its program and its path.
    struct Object
    {
        QString service;
        QString path;
    };

    // Connects to the accessibility bus whose address the session bus gives.
    bool connect()
    {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, 5000);
        const QString address = reply.arguments().value(0).toString();
        if (address.isEmpty())
            return false;
        mBus = QDBusConnection::connectToBus(address, QStringLiteral("atspi-client"));
        return mBus.isConnected();
    }

    const QDBusConnection &bus() const { return mBus; }

    // The program with process id `pid`, once it is on the bus.
    std::optional<Object> application(qint64 pid, int timeoutMs = 20000) const
    {
        QElapsedTimer clock;
        clock.start();
        do {
            const Object root { QStringLiteral("org.a11y.atspi.Registry"),
                QStringLiteral("/org/a11y/atspi/accessible/root") };
            for (const Object &program : children(root)) {
                const QDBusMessage reply
                    = mBus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                    QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                                    QStringLiteral("GetConnectionUnixProcessID"))
                            << program.service,
                        QDBus::Block, 5000);
                if (reply.arguments().value(0).toLongLong() == pid)
                    return program;
            }
            QTest::qWait(100);
        } while (clock.elapsed() < timeoutMs);
        return std::nullopt;
    }

    // The one object below `root` with `role` and `name`, waiting up to
    // `timeoutMs` for it: the bridge may answer before every object has its
    // name. Nothing when there is none, or more than one.
    std::optional<Object> one(const Object &root, Role role, const QString &name, int timeoutMs = 20000) const
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const QList<Object> objects = find(root, role, name);
            if (objects.size() == 1)
                return objects.constFirst();
            if (clock.elapsed() >= timeoutMs)
                return std::nullopt;
            QTest::qWait(100);
        }
    }

    QList<Object> children(const Object &object) const
    {
        const QDBusMessage reply
            = call(object, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        QList<Object> found;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return found;
        const auto list = reply.arguments().constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            found.append({ service, path.path() });
        }
        list.endArray();
        return found;
    }

    QString name(const Object &object) const { return textProperty(object, QStringLiteral("Name")); }

    // What a screen reader says of an object besides its name.
    QString description(const Object &object) const { return textProperty(object, QStringLiteral("Description")); }

    // A text property of the object's Accessible interface.
    QString textProperty(const Object &object, const QString &property) const
    {
        const QDBusMessage reply
            = mBus.call(QDBusMessage::createMethodCall(object.service, object.path,
                            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"))
                    << QStringLiteral("org.a11y.atspi.Accessible") << property,
                QDBus::Block, 5000);
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }

    uint role(const Object &object) const
    {
        return call(object, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRole"))
            .arguments()
            .value(0)
            .toUInt();
    }

    // The whole text of an object with text (a field, a label).
    QString text(const Object &object) const
    {
        return call(object, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), { 0, -1 })
            .arguments()
            .value(0)
            .toString();
    }

    // Whether the object is in `state` now.
    bool inState(const Object &object, State state) const
    {
        const QDBusMessage reply
            = call(object, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        // Two 32-bit words of bits, state n in bit n % 32 of word n / 32.
        const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().value(0));
        return words.size() == 2 && (words[state / 32] >> (state % 32) & 1U) != 0;
    }

    // Where the text cursor of an object with text stands, in characters.
    int caretOffset(const Object &object) const
    {
        const QDBusMessage reply
            = mBus.call(QDBusMessage::createMethodCall(object.service, object.path,
                            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"))
                    << QStringLiteral("org.a11y.atspi.Text") << QStringLiteral("CaretOffset"),
                QDBus::Block, 5000);
        return reply.arguments().value(0).value<QDBusVariant>().variant().toInt();
    }

    // The text selected in an object with text (its first selection), empty
    // when nothing is selected.
    QString selectedText(const Object &object) const
    {
        const QString text = QStringLiteral("org.a11y.atspi.Text");
        if (call(object, text, QStringLiteral("GetNSelections")).arguments().value(0).toInt() < 1)
            return {};
        const QVariantList range = call(object, text, QStringLiteral("GetSelection"), { 0 }).arguments();
        return call(object, text, QStringLiteral("GetText"), { range.value(0), range.value(1) })
            .arguments()
            .value(0)
            .toString();
    }

    // Where an object lies in logical pixels, relative to its window's top-left
    // corner (AT-SPI's window coordinates; a Wayland client knows no others).
    QRect extentsInWindow(const Object &object) const
    {
        const QDBusMessage reply = call(object, QStringLiteral("org.a11y.atspi.Component"),
            QStringLiteral("GetExtents"), { QVariant::fromValue(uint(1)) });
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        const auto box = reply.arguments().constFirst().value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        box.beginStructure();
        box >> x >> y >> width >> height;
        box.endStructure();
        return { x, y, width, height };
    }

    // Gives an object the keyboard focus, as a screen reader's user does.
    bool grabFocus(const Object &object) const
    {
        return call(object, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus"))
            .arguments()
            .value(0)
            .toBool();
    }

    // Every object under `top` (not `top` itself) with this role and, unless
    // null, this name.
    QList<Object> find(const Object &top, Role role, const QString &name = {}) const
    {
        QList<Object> found;
        for (const Object &child : children(top)) {
            if (this->role(child) == role && (name.isNull() || this->name(child) == name))
                found.append(child);
            found += find(child, role, name);
        }
        return found;
    }

private:
    QDBusMessage call(
        const Object &object, const QString &interface, const QString &method, const QVariantList &arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
        message.setArguments(arguments);
        return mBus.call(message, QDBus::Block, 5000);
    }

    QDBusConnection mBus { QStringLiteral("atspi-client-unconnected") };
};
