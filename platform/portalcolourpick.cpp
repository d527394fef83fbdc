// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "platform/portalcolourpick.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// PickColor came with version 2 of the Screenshot portal.
constexpr uint FirstVersionWithPickColor = 2;

} // namespace

QString PortalRequestPath(const QString &uniqueName, const QString &handleToken)
{
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') + handleToken;
}

std::optional<int> PortalChannel(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    return qRound(255.0 * std::clamp(value, 0.0, 1.0));
}

std::optional<int> PortalColourNumber(double red, double green, double blue)
{
    const auto r = PortalChannel(red);
    const auto g = PortalChannel(green);
    const auto b = PortalChannel(blue);
    if (!r || !g || !b)
        return std::nullopt;
    return *r + 256 * *g + 65536 * *b;
}

PortalColourPick::PortalColourPick(QObject *parent)
    : QObject(parent)
{
}

PortalColourPick::PortalColourPick(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , mBus(bus)
{
}

PortalColourPick::~PortalColourPick()
{
    // A request left open would keep the desktop's picker on screen.
    if (mPicking)
        cancel();
}

QDBusConnection PortalColourPick::bus()
{
    if (!mBus)
        mBus = QDBusConnection::sessionBus();
    return *mBus;
}

void PortalColourPick::askAvailability()
{
    if (mAvailability != Availability::Unknown)
        return;
    mAvailability = Availability::Asking;
    QDBusMessage get = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << ScreenshotInterface << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(get, AvailabilityTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalColourPick::onVersionReply);
}

void PortalColourPick::onVersionReply(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    // A pick that failed meanwhile has already settled the question.
    if (mAvailability != Availability::Asking)
        return;
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    bool available = false;
    if (!reply.isError()) {
        bool isNumber = false;
        const uint version = reply.value().variant().toUInt(&isNumber);
        available = isNumber && version >= FirstVersionWithPickColor;
    }
    mAvailability = available ? Availability::Available : Availability::None;
    emit availabilityKnown(available);
}

bool PortalColourPick::start()
{
    if (mPicking || mAvailability == Availability::None)
        return false;
    QDBusConnection connection = bus();
    if (!connection.isConnected()) {
        fail();
        return false;
    }
    mPicking = true;
    const quint64 pick = ++mPickNumber;
    const QString token = QStringLiteral("tintovar%1").arg(pick);

    // The portal leaving the bus ends the pick: its Response will never come.
    mServiceWatcher
        = new QDBusServiceWatcher(PortalService, connection, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(mServiceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (mAvailability == Availability::Available)
            mAvailability = Availability::Unknown; // another may take its place; ask again
        finish(std::nullopt);
    });

    // Subscribed before calling: the Response may follow the call's reply at once.
    subscribe(PortalRequestPath(connection.baseService(), token));

    QDBusMessage call
        = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenshotInterface, QStringLiteral("PickColor"));
    call << QString() << QVariantMap { { QStringLiteral("handle_token"), token } };
    // The call's own reply (the request object) comes at once; the colour
    // comes later, in Response, however long the person takes.
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, pick](QDBusPendingCallWatcher *w) {
        if (pick == mPickNumber && mPicking)
            onPickReply(w);
        else
            w->deleteLater();
    });
    return true;
}

void PortalColourPick::onPickReply(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        fail();
        return;
    }
    // Portals older than the handle_token option name the request object
    // their own way: their Response comes on the object they return.
    const QString path = reply.value().path();
    if (path != mRequestPath)
        subscribe(path);
}

void PortalColourPick::subscribe(const QString &requestPath)
{
    unsubscribe();
    mRequestPath = requestPath;
    bus().connect(PortalService, mRequestPath, RequestInterface, QStringLiteral("Response"), this,
        SLOT(onResponse(uint, QVariantMap)));
}

void PortalColourPick::unsubscribe()
{
    if (mRequestPath.isEmpty())
        return;
    bus().disconnect(PortalService, mRequestPath, RequestInterface, QStringLiteral("Response"), this,
        SLOT(onResponse(uint, QVariantMap)));
    mRequestPath.clear();
}

namespace {

// The colour of a Response 0: `color`, a structure of three doubles, red,
// green and blue from 0 to 1; nothing for anything else.
std::optional<int> ResponseColour(const QVariantMap &results)
{
    const QVariant colour = results.value(QStringLiteral("color"));
    if (!colour.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = colour.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    return PortalColourNumber(red, green, blue);
}

} // namespace

void PortalColourPick::onResponse(uint response, const QVariantMap &results)
{
    if (!mPicking)
        return;
    // Every Response ends this one interaction and no other: 1 is the person
    // cancelling, 2 the interaction ending some other way (the desktop's
    // own picker cancelled with Escape, under wlroots desktops), and a
    // colour that cannot be read says nothing of the next pick either. None
    // of them tells that the portal cannot pick, so the next pick asks again.
    finish(response == 0 ? ResponseColour(results) : std::nullopt);
}

void PortalColourPick::cancel()
{
    if (!mPicking)
        return;
    if (!mRequestPath.isEmpty()) {
        // No reply is awaited: the pick ends here, whatever the portal does.
        bus().send(
            QDBusMessage::createMethodCall(PortalService, mRequestPath, RequestInterface, QStringLiteral("Close")));
    }
    finish(std::nullopt);
}

void PortalColourPick::fail()
{
    const bool wasNone = mAvailability == Availability::None;
    mAvailability = Availability::None;
    if (!wasNone)
        emit availabilityKnown(false);
    if (mPicking)
        finish(std::nullopt);
}

void PortalColourPick::finish(std::optional<int> colourNumber)
{
    if (!mPicking)
        return;
    mPicking = false;
    unsubscribe();
    if (mServiceWatcher) {
        // This may run inside the watcher's own signal: it goes once that returns.
        mServiceWatcher->disconnect(this);
        mServiceWatcher->deleteLater();
        mServiceWatcher = nullptr;
    }
    if (colourNumber)
        emit picked(*colourNumber);
    emit ended();
}
