// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "values/parseinteger.h"

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// The application's display of errors that handlers raise and do not catch.
//
// Every handler is entered through run(): an error ends that handler at
// once, and only that one. When it ran nested inside another handler's write
// to a field, the writer goes on with its next step once the box is closed.
// The box is modal over the main window, with the error icon and one OK
// button; afterwards the event loop carries on with all state as the handler
// left it. No exception ever reaches Qt's event or signal machinery.
class ErrorDisplay
{
public:
    // What the box shows. Tests replace it with a recorder.
    using Show = std::function<void(const QString &title, const QString &text)>;

    explicit ErrorDisplay(QWidget *owner);

    void replace(Show show) { mShow = std::move(show); }

    template <typename Handler> void run(Handler &&handler) noexcept
    {
        try {
            handler();
        } catch (const ConversionError &error) {
            showMessage(QString::fromStdU16String(error.message()));
        } catch (const std::exception &error) {
            showMessage(QString::fromLocal8Bit(error.what()));
        }
    }

    // Shows `message` by the rules below; returns once the box is closed.
    void showMessage(const QString &message);

private:
    QWidget *mOwner;
    Show mShow;
};

// The box's text: the message, with a "." added when the message is not empty
// and its last character sorts above "." ("... value" gets one; "Done." and
// "a+" do not).
QString ErrorBoxText(const QString &message);

// The application's title: the executable's file name without its folder and
// without everything from its first ".", every character after the first in
// lower case.
QString ApplicationTitle(const QString &executablePath);
