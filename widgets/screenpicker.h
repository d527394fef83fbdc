// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/platform.h"
#include "widgets/pointercapture.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class ErrorDisplay;
class FlagLabel;
class PortalColourPick;
class QAction;
class QLineEdit;
class QMenu;
class QWidget;

// What the window system lets the screen picker do, as it needs it. The
// program's own is ScreenAccessOf(); tests hand in their own.
struct ScreenAccess
{
    ScreenPick mode = ScreenPick::None;
    // Live: takes the pointer and the keyboard for the program's window
    // (true), or gives them back (false); whether both were taken. Where
    // only one could be taken it is given back before this returns.
    std::function<bool(bool hold)> holdInput;
    // Live: the colour word of the screen pixel under the pointer's hotspot.
    std::function<std::optional<std::int32_t>()> colourUnderPointer;
    // Live: moves the pointer by a step in the display's pixels.
    std::function<bool(QPoint step)> movePointerBy;
};

// The program's own access on `platform`, for the top-level `window`, whose
// native window is looked up when a pick starts.
ScreenAccess ScreenAccessOf(const Platform &platform, QWidget *window);

// Picking a colour from anywhere on the screen into the colour field.
//
// Asked for by the entry "Pick from Screen…", the last of the context menus
// of the colour field and the caption (addEntryTo()), or by Ctrl+Shift+P
// anywhere in the window. It does not start while a mouse button is held
// or while it is held back (the copy sweep runs). The colour taken is
// written into the colour field once, as the probe writes a colour: the
// caption painted in it and its colour number written with WriteField, so
// that the field's change paints the caption as every change does; then
// taken() tells it. A pick that ends without a colour writes nothing.
//
// Live (X11): the program holds the pointer and the keyboard (a message box
// says so when another program holds either) and shows a cross. As the
// pointer moves anywhere on the screen the caption is painted, as a
// preview only, in the colour of the pixel under it. It is the input taker
// of the picture's reader (pointercapture.h) meanwhile, so nothing else of
// the window sees the pointer or the keys, nor the window's shortcuts:
// - a left press takes the colour under the pointer, Return or Enter the
//   same from the keyboard;
// - a right press or Escape ends the pick and paints the caption back in
//   the colour it had;
// - the arrow keys move the pointer one display pixel, ten with Shift;
// - other buttons and keys do nothing.
// A press ends the pick once its button is released, so that the release
// reaches nothing of the window either.
//
// Portal (Wayland, XWayland): the desktop's portal picks (PortalColourPick);
// the window goes on answering meanwhile, and the entries read "Cancel Pick
// from Screen" and cancel it. Whether the portal can pick is first asked
// when a menu opens or the shortcut is pressed, never before; where it
// cannot, the entries are disabled with a tooltip that says what is missing
// and the shortcut does nothing. Where the program cannot pick at all
// (ScreenPick::None) the entries are disabled the same way.
class ScreenPicker : public QObject, public InputTaker
{
    Q_OBJECT
public:
    // Writes `colourNumber`, paints `caption`; gives `window` the shortcut
    // and shows messages through `errors`. `portal` (may be none) picks
    // where the access's mode is Portal.
    ScreenPicker(FlagLabel *caption, QLineEdit *colourNumber, QWidget *window, ScreenAccess access,
        PortalColourPick *portal, ErrorDisplay *errors, QObject *parent = nullptr);
    ~ScreenPicker() override;
    ScreenPicker(const ScreenPicker &) = delete;
    ScreenPicker &operator=(const ScreenPicker &) = delete;
    ScreenPicker(ScreenPicker &&) = delete;
    ScreenPicker &operator=(ScreenPicker &&) = delete;

    // Appends the entry to `menu`, after a separator, and asks the portal
    // whether it can pick, the first time.
    void addEntryTo(QMenu *menu);
    // What the entry and the shortcut do: start a pick, or cancel the
    // portal's pick that is open.
    void toggle();
    // Held back, nothing starts (the copy sweep holds the event loop).
    void setHeldBack(bool heldBack) { mHeldBack = heldBack; }
    bool isPicking() const;

    // The picture reader's input taker: active while a live pick runs.
    bool active() const override { return mLive != Live::Off; }
    bool take(QEvent *event, PointerInput input, const PicturePointerState &state) override;

    // The entry as it reads now.
    struct Entry
    {
        QString text;
        bool enabled = true;
        QString toolTip;
    };
    Entry entry() const;

    static QString pickText();
    static QString cancelText();
    static QString unavailableToolTip();
    static QString inputHeldMessage();

Q_SIGNALS:
    // A live pick has taken the input: helpers over the picture close.
    void started();
    // The colour taken, as its colour number.
    void taken(int colourNumber);

protected:
    // While a live pick runs: the window's shortcuts do not fire.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ScreenPickerTestAccess;

    enum class Live {
        Off,
        On,
        // A press decided the pick; it ends on that button's release.
        Ending,
    };

    void usePortal(PortalColourPick *portal);
    bool mayStart() const;
    void start();
    void startLive();
    void startPortal();
    void preview();
    void finishLive(std::optional<std::int32_t> colour);
    void write(std::int32_t colour);
    void refreshEntries();
    void onAvailabilityKnown(bool available);

    QPointer<FlagLabel> mCaption;
    QPointer<QLineEdit> mColourNumber;
    ScreenAccess mAccess;
    QPointer<PortalColourPick> mPortal;
    ErrorDisplay *mErrors;
    bool mHeldBack = false;
    Live mLive = Live::Off;
    // The caption's colour value when the live pick started, painted back
    // when it ends without a colour.
    std::int32_t mCaptionBefore = 0;
    // Ending: the button whose release ends the pick, and the colour its
    // press took, if any.
    Qt::MouseButton mEndingButton = Qt::NoButton;
    std::optional<std::int32_t> mChosen;
    // The portal was asked whether it can pick on a request to start:
    // it starts once it has said yes.
    bool mStartWhenKnown = false;
    // The entries in the menus that are open, kept reading as entry() says.
    QList<QPointer<QAction>> mEntries;
};
