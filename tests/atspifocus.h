// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// Follows the keyboard focus of a running program as a screen reader does:
// it asks the accessibility registry for focus events and hears, for each
// object that gains the focus, the AT-SPI "focused" state change it sends.
// That is how a screen reader reads a menu: a popup menu is no child of the
// program's accessible tree, and its entries are only heard as the keys move
// through them. The bus must be up (tests/with-atspi) and the program started
// with Qt's accessibility bridge on; a test that uses this lists the header
// among its sources, for its Q_OBJECT.

#include "atspiclient.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <optional>

class AtspiFocus : public QObject
{
    Q_OBJECT
public:
    // Listens on `bus`, the accessibility bus (AtspiClient::bus()). A
    // program asks the registry which events anyone listens to when the
    // registration is announced, so its first focus events may come a moment
    // after this returns.
    bool listen(const QDBusConnection &bus)
    {
        mBus = bus;
        if (!mBus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage))))
            return false;
        const QDBusMessage reply
            = mBus.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                            QStringLiteral("/org/a11y/atspi/registry"), QStringLiteral("org.a11y.atspi.Registry"),
                            QStringLiteral("RegisterEvent"))
                    << QStringLiteral("focus:"),
                QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // The object that last gained the focus, and how many gains were heard.
    std::optional<AtspiClient::Object> focused() const { return mFocused; }
    int gains() const { return mGains; }

private Q_SLOTS:
    void stateChanged(const QDBusMessage &message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 2 || arguments[0].toString() != QStringLiteral("focused") || arguments[1].toInt() != 1)
            return;
        mFocused = AtspiClient::Object { message.service(), message.path() };
        ++mGains;
    }

private:
    QDBusConnection mBus { QStringLiteral("atspi-focus-unconnected") };
    std::optional<AtspiClient::Object> mFocused;
    int mGains = 0;
};
