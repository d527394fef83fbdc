// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "values/recentcolours.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QMenu;

// The "Recent Colours" submenu of the colour menus (colourtools/colourcopy.h):
// the colours the user took since the program started, newest first, at most
// twelve, each listed once (values/recentcolours.h). An entry shows a swatch
// of its colour and the caption's own words for it (pixels/colourname.h):
// "#FF8C00, darkorange", or "#FF8000, near darkorange" where the colour is
// not exactly a named one. Choosing an entry makes its colour the current one
// again (currentcolour.h): it moves to the top, and its colour number (red +
// 256 green + 65536 blue) is written into the colour field, whose change
// handler paints the caption in it, as a number typed there would. With
// nothing taken yet the submenu is there, disabled.
//
// Colours come in through take(): a copy from the menus or by the shortcut
// (ColourCopy), a pick from the screen (ScreenPicker, by the same route). The
// list lives as long as this object, the window's; nothing is kept after the
// program closes.
class RecentColoursMenu : public QObject
{
    Q_OBJECT
public:
    // Writes a chosen colour into `colourNumber`, which outlives this object
    // or is its parent.
    explicit RecentColoursMenu(QLineEdit *colourNumber, QObject *parent = nullptr);

    // The submenu as the list stands now, made for `menu`, which owns it.
    // Made when the menu opens: the list cannot change while it is open.
    QMenu *makeSubmenu(QMenu *menu);

    // A colour the user took, by its colour number, 0 .. 16777215; any other
    // number (a system colour's, -1 for no pixel) names no colour of its own
    // and is ignored.
    void take(ColourWord colourNumber);

private:
    QPointer<QLineEdit> mColourNumber;
    RecentColours mColours;
};
