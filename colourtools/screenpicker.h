// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "colourtools/colourpicker.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class ErrorDisplay;
class FlagLabel;
class Platform;
class PicturePointer;
class QAction;
class QLineEdit;
class QMenu;
class QWidget;
class RecentColoursMenu;

// Picking a colour from anywhere on the screen into the colour field: the
// entries and the shortcut, and the one picker (colourpicker.h) of the
// platform's way of picking (Platform::screenPick()): the program's own live
// pick, the desktop portal's, or none.
//
// Asked for by the entry "Pick from Screen…", the last of the context menus
// of the colour field and the caption (addEntryTo()), or by Ctrl+Shift+P
// anywhere in the window. It does not start while a mouse button is held
// or while it is held back (the copy sweep runs). While a pick runs the
// caption shows what the picker previews; a pick that previewed and ends
// without a colour paints the caption back in the colour it had. The colour taken is made the
// current one (currentcolour.h: it heads the recent colours, and the colour
// field is written, which paints the caption); then taken() tells it.
//
// Where the window goes on answering while a pick runs (the portal's), the
// entries read "Cancel Pick from Screen" and cancel it. Whether the picker
// can pick is first asked when a menu opens or the shortcut is pressed,
// never before; where it cannot, or where the program cannot pick at all,
// the entries are disabled with a tooltip that says what is missing and the
// shortcut does nothing.
class ScreenPicker : public QObject
{
    Q_OBJECT
public:
    // The controls it uses: the caption it previews in, the colour field it
    // writes, and the window that gets the shortcut and whose input a live
    // pick takes.
    struct Controls
    {
        FlagLabel *caption = nullptr;
        QLineEdit *colourNumber = nullptr;
        QWidget *window = nullptr;
    };
    // Picks the way `platform` says, which outlives this object; takes the
    // colours into `recent` and shows messages through `errors`.
    ScreenPicker(const Platform &platform, Controls controls, RecentColoursMenu *recent, ErrorDisplay *errors,
        QObject *parent = nullptr);

    // Appends the entry to `menu`, as its last, and asks the picker
    // whether it can pick, the first time.
    void addEntryTo(QMenu *menu);
    // What the entry and the shortcut do: start a pick, or cancel the
    // running one that the window can cancel.
    void toggle();
    // Held back, nothing starts (the copy sweep holds the event loop).
    void setHeldBack(bool heldBack) { mHeldBack = heldBack; }
    bool isPicking() const { return mPicker && mPicker->isPicking(); }
    // Hands `reader` what takes all input while a pick runs, if anything.
    void takeInputThrough(PicturePointer &reader);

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

Q_SIGNALS:
    // A pick has taken the window's input: helpers over the picture close.
    void inputTaken();
    // The colour taken, as its colour number, once it is the current one.
    void taken(int colourNumber);

private:
    friend class ScreenPickerTestAccess;

    bool mayStart() const;
    void start();
    void onReadinessChanged();
    void onEnded(std::optional<std::int32_t> colour);
    void refreshEntries();

    Controls mControls;
    QPointer<RecentColoursMenu> mRecent;
    ErrorDisplay *mErrors;
    // None where the program cannot pick at all.
    ColourPicker *mPicker = nullptr;
    bool mHeldBack = false;
    // The caption's colour value when the pick started, painted back when it
    // ends without a colour.
    std::int32_t mCaptionBefore = 0;
    bool mPreviewed = false;
    // A start was asked for before the picker knew whether it can pick: it
    // starts once it says it can.
    bool mStartWhenReady = false;
    // The entries in the menus that are open, kept reading as entry() says.
    QList<QPointer<QAction>> mEntries;
};
