// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The test's stand-in for the desktop's portal (tests/standin_portal.py, a
// test target's TINTOVAR_STANDIN_PORTAL) on a private session bus: started in
// a mode, asked what reached it (org.tintovar.test.StandIn).

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace StandInPortal {

inline const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");

// Whether a portal (the stand-in, or any other) holds the portal's name.
inline bool onBus()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(Service).value();
}

// Why this session bus will not do for the stand-in; empty when it will: a
// bus that holds no portal and would start none when asked (the machine's
// installed portal has its activation file in the standard service folders).
inline QString busProblem()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return QStringLiteral("no session bus: run inside dbus-run-session --config-file=tests/private-bus.conf");
    if (onBus())
        return QStringLiteral(
            "a portal is already on this bus: run the test on a private bus (tests/private-bus.conf)");
    const QStringList activatable = QDBusConnection::sessionBus().interface()->activatableServiceNames().value();
    if (activatable.contains(Service))
        return QStringLiteral("this bus would start the installed portal: run the test on a private bus "
                              "(tests/private-bus.conf)");
    return {};
}

// Asks the stand-in `what` ("Calls", "Closed"), waiting at most `timeoutMs`.
inline QDBusMessage ask(const QString &what, int timeoutMs = -1)
{
    return QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.tintovar.test.StandIn"), what),
        QDBus::Block, timeoutMs);
}

// How many PickColor calls reached it; 0 when it does not answer.
inline uint calls(int timeoutMs = -1)
{
    const QDBusReply<uint> reply = ask(QStringLiteral("Calls"), timeoutMs);
    return reply.isValid() ? reply.value() : 0;
}

// The request objects closed at it, in order; nothing when it does not answer.
inline QList<QDBusObjectPath> closed(int timeoutMs = -1)
{
    const QDBusReply<QList<QDBusObjectPath>> reply = ask(QStringLiteral("Closed"), timeoutMs);
    return reply.isValid() ? reply.value() : QList<QDBusObjectPath> {};
}

// How many request objects were closed at it; -1 when it does not answer.
inline int closedCount(int timeoutMs = -1)
{
    const QDBusReply<QList<QDBusObjectPath>> reply = ask(QStringLiteral("Closed"), timeoutMs);
    return reply.isValid() ? int(reply.value().size()) : -1;
}

// Starts `process` as the stand-in in `mode`; true once its name is on the
// bus (within 10 s), false if it did not start or left first.
inline bool start(
    QProcess &process, const QStringList &mode, QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
{
    process.setProcessChannelMode(channels);
    process.start(QStringLiteral("/usr/bin/python3"), QStringList { QStringLiteral(TINTOVAR_STANDIN_PORTAL) } + mode);
    if (!process.waitForStarted())
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!onBus() && process.state() != QProcess::NotRunning && clock.elapsed() < 10000)
        QTest::qWait(50);
    return onBus();
}

} // namespace StandInPortal
