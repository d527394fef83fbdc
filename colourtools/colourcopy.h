// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "pixels/colourtext.h"

#include <QObject>
#include <QPointer>

class FlagLabel;
class RecentColoursMenu;
class ScreenPicker;
class QLineEdit;
class QMenu;
class QPoint;
class QWidget;

// Copying the caption's colour as text, for a stylesheet or an image editor.
//
// The context menus of the colour number's field and of the caption get
// six actions (after the field's own) that put the caption's colour on the
// clipboard as plain text:
// the name of the nearest named colour alone ("darkorange", as a stylesheet
// takes it, pixels/colourname.h), then "#RRGGBB", "rgb(R, G, B)",
// "hsl(H, S%, L%)", "oklch(L% C H)" and "lab(L a b)" (pixels/colourtext.h);
// then a separator, the "Recent Colours" submenu (RecentColoursMenu) and,
// last, the screen picker's entry (ScreenPicker::addEntryTo()).
// Ctrl+Shift+C anywhere in the window copies "#RRGGBB". The
// colour is the one the caption is drawn in now (FlagLabel::drawnColour(): a
// system colour as the palette resolves it), so while the field holds a text
// that is not a number, which leaves the caption as it was, that last colour
// is copied. Each action's text, which a screen reader reads as its name, is
// "Copy " and the very text it copies, with one exception: where the colour
// is not exactly a named one, the name's entry says so, "Copy darkorange
// (nearest name)", and still copies "darkorange". Every copy takes the colour
// into the recent list, by its number (a system colour as drawn).
//
// The menus are asked for through Qt's custom menu request, so they open
// whenever Qt would hand the control a menu request: on the right button's
// release (widgets/contextmenuonrelease.h) and from the keyboard. The field's
// own entries stay first, as Qt makes them.
class ColourCopy : public QObject
{
    Q_OBJECT
public:
    // The menus' other parts: the recent colours, into which copies are
    // taken, and the screen picker, whose entry ends them. Either may be
    // absent.
    struct MenuParts
    {
        RecentColoursMenu *recent = nullptr;
        ScreenPicker *picker = nullptr;
    };
    // Gives `colourNumber` and `caption` their menus and `window` the
    // shortcut; all three, and the parts, outlive this object's parent or
    // are it.
    ColourCopy(
        FlagLabel *caption, QLineEdit *colourNumber, QWidget *window, MenuParts parts, QObject *parent = nullptr);

    // The caption's colour now, in `form`.
    QString text(ColourTextForm form) const;
    void copy(ColourTextForm form) const;
    // The name of the named colour nearest the caption's colour now, alone.
    QString colourName() const;
    void copyColourName() const;

private:
    void openMenu(QWidget *control, QMenu *menu, const QPoint &at);
    // The caption's colour, as the colour taken by a copy.
    void takeColour() const;

    QPointer<FlagLabel> mCaption;
    QPointer<RecentColoursMenu> mRecent;
    QPointer<ScreenPicker> mPicker;
};
