// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

#include <cstdint>
#include <optional>

class PicturePointer;

// One way of taking a colour from anywhere on the screen, behind which the
// screen picker (screenpicker.h) holds the one that the platform offers: the
// program's own live pick (livecolourpicker.h) or the desktop portal's
// (portalcolourpicker.h).
//
// A pick that start() began ends exactly once, with ended(): the colour taken,
// or nothing (cancelled, or it could not go on). Meanwhile the picker may
// tell what it shows (previewed(): the colour a click would take now), and
// that it has taken all of the window's input (inputTaken()). What to do with
// the colour is the screen picker's.
class ColourPicker : public QObject
{
    Q_OBJECT
public:
    enum class Readiness {
        Ready,
        // Not known yet: findOut() asks, readinessChanged() tells.
        Unknown,
        // It cannot pick here; start() does nothing.
        Unavailable,
    };

    using QObject::QObject;

    virtual Readiness readiness() const = 0;
    // Asks whether it can pick, where that is not known yet; nothing else.
    virtual void findOut() { }
    virtual bool isPicking() const = 0;
    // Whether the window goes on answering while a pick runs, so that its
    // menus can cancel the pick.
    virtual bool windowAnswersWhilePicking() const = 0;

    // Starts a pick, where it is ready and none runs.
    virtual void start() = 0;
    // Ends the running pick with nothing taken.
    virtual void cancel() = 0;

    // Hands the picture's reader what takes all input while a pick runs, for
    // a picker that takes it; nothing for others.
    virtual void takeInputThrough(PicturePointer &reader) { Q_UNUSED(reader) }

Q_SIGNALS:
    void readinessChanged();
    // Says why a pick could not start, or could not go on (after ended()):
    // a message box says it.
    void refused(const QString &why);
    // The pick has taken all of the window's input.
    void inputTaken();
    void previewed(std::int32_t colour);
    void ended(std::optional<std::int32_t> colour);
};
