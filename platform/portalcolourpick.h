// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// A colour taken from anywhere on the screen through the desktop's portal
// (org.freedesktop.portal.Screenshot.PickColor), the way to read the screen
// where the window system lets no client read it (Wayland).
//
// Nothing here blocks: the portal answers PickColor at once with a request
// object and later, once the person has picked, sends that object's Response
// signal; meanwhile the window keeps answering. Whether there is a portal
// with a picker at all is asked on first need (askAvailability()), never when
// this object is made: the session bus is not even touched until then.
//
// One pick at a time. Each ends exactly once with ended(); one that gave a
// colour emits picked() just before. A portal that answers PickColor with a
// D-Bus error makes the picker unavailable from then on, as one that is not
// there or too old does; any Response ends that pick alone (1 cancelled,
// 2 ended otherwise, or a colour that cannot be read: nothing taken) and,
// like cancel(), changes nothing for the next.
class PortalColourPick : public QObject
{
    Q_OBJECT

public:
    enum class Availability {
        Unknown, // not asked yet, or the portal left the bus since
        Asking, // asked, no answer yet
        Available, // a Screenshot portal of version 2 or later answered
        None, // nothing answered within the time, or the portal is too old or failed
    };

    // On the session bus, taken when first needed.
    explicit PortalColourPick(QObject *parent = nullptr);
    // On the bus given (tests: a private bus with a stand-in portal).
    explicit PortalColourPick(const QDBusConnection &bus, QObject *parent = nullptr);
    ~PortalColourPick() override;

    Availability availability() const { return mAvailability; }
    // Asks the portal, once, whether it can pick; the answer comes as
    // availabilityKnown(). Does nothing once asked.
    void askAvailability();

    bool isPicking() const { return mPicking; }
    // Starts a pick; false (and nothing happens) while one runs or when the
    // portal is known to have no picker.
    bool start();
    // Ends the running pick with nothing taken and closes the portal's
    // request, so its picker goes away too.
    void cancel();

    // How long the portal has to say whether it can pick.
    static constexpr int AvailabilityTimeoutMs = 2000;

signals:
    void availabilityKnown(bool available);
    // The colour taken, as its colour number R + 256 × G + 65536 × B.
    void picked(int colourNumber);
    void ended();

private slots:
    // Qt D-Bus delivers a signal of another process only to a slot named by
    // its text (QDBusConnection::connect), so this one is a named slot.
    void onResponse(uint response, const QVariantMap &results);

private:
    QDBusConnection bus();
    void onPickReply(QDBusPendingCallWatcher *watcher);
    void onVersionReply(QDBusPendingCallWatcher *watcher);
    void subscribe(const QString &requestPath);
    void unsubscribe();
    void finish(std::optional<int> colourNumber);
    void fail();

    std::optional<QDBusConnection> mBus;
    Availability mAvailability = Availability::Unknown;
    bool mPicking = false;
    // Each pick's number: an answer to an earlier, ended pick is dropped.
    quint64 mPickNumber = 0;
    QString mRequestPath; // the request object whose Response is awaited
    QDBusServiceWatcher *mServiceWatcher = nullptr;
};

// The request object that the portal makes for a call with `handleToken`
// from the connection of unique name `uniqueName` (":1.42"):
// /org/freedesktop/portal/desktop/request/1_42/TOKEN.
QString PortalRequestPath(const QString &uniqueName, const QString &handleToken);

// One colour channel of the portal, 0 to 1, as 0 to 255: the value clamped to
// 0…1, times 255, rounded to the nearest (halves away from zero); nothing for
// a value that is not a number.
std::optional<int> PortalChannel(double value);
// The colour number R + 256 × G + 65536 × B of the portal's three channels;
// nothing if any channel is not a number.
std::optional<int> PortalColourNumber(double red, double green, double blue);
