// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "values/colourword.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QScreen;

// What a live pick sees with the pointer at one place: the screen's pixels
// around the hotspot, the square it samples and the colour it takes. All
// places and sizes in the display's own pixels.
struct ScreenSight
{
    QPoint hotspot;
    // The monitor holding the hotspot (or the nearest one), where known.
    QRect monitor;
    // The pixels around the hotspot: `side` a side (odd), row by row, the
    // hotspot in the middle; nothing where a pixel lies off every monitor.
    int side = 0;
    std::vector<std::optional<ColourWord>> pixels;
    // The sampled square's side: 1, 3 … 31.
    int sampleSide = 1;
    // The colour a click takes (through the monitor's profile where one
    // applies), and the screen's own values of the same square; nothing
    // where no pixel of the square lies on a monitor.
    std::optional<ColourWord> taken;
    std::optional<ColourWord> screen;

    enum class Profile {
        // The monitor publishes none: the screen's values are taken.
        None,
        // Taken through the monitor's profile, described by `profileName`.
        Applied,
        // The monitor's profile cannot be read: the screen's values.
        Unreadable,
    };
    Profile profile = Profile::None;
    QString profileName;

    std::optional<ColourWord> pixel(int column, int row) const
    {
        return pixels[std::size_t(row) * std::size_t(side) + std::size_t(column)];
    }
};

// A magnified view of the screen around the pointer while a live pick runs
// (livecolourpicker.h): a small window of its own, above everything, beside
// the pointer on the pointer's monitor. Each screen pixel is a square cell
// of whole device pixels, 8 logical pixels a side at first (the wheel steps
// through 4, 8, 16 and 32); the hotspot's cell is outlined, and the sampled
// square too when it is larger than one pixel, each by a ring one device
// pixel wide on the cells' outermost pixels, black on light colours and
// white on dark ones (by their WCAG luminance), so every cell's inside shows
// its pixel exactly. Pixels off every monitor are grey.
//
// It shows ScreenCellsAcross() cells a side: at least two pixels around the
// sampled square. The window never lies over the pixels it shows (which
// would show it in itself): it stands right of and below them, or left of
// or above them where the monitor's edge is near. Under the cells, lines
// say the colour a click takes ("#RRGGBB, name"), what it is ("1 pixel",
// "5 × 5 average") and, where the monitor has a profile, that it is sRGB
// through that profile, the profile's description and the screen's own
// "#RRGGBB". The lines always fit: the window widens to the widest.
//
// It takes no input: the pick holds the pointer and the keyboard.
class ScreenMagnifier : public QWidget
{
    Q_OBJECT
public:
    // The cell sizes the wheel steps through, in logical pixels.
    static constexpr int SmallestCell = 4;
    static constexpr int FirstCell = 8;
    static constexpr int LargestCell = 32;
    // The widest view of the cells, in logical pixels, before the sampled
    // square needs more.
    static constexpr int ViewSide = 168;
    // Device pixels between the shown pixels and the window.
    static constexpr int Gap = 16;

    ScreenMagnifier();

    // The logical size of a cell the wheel chose.
    int cellSize() const { return mCell; }
    // Turns the cells one size larger (`steps` > 0) or smaller.
    void zoom(int steps);

    // Shows `sight`, placed beside its hotspot.
    void showSight(const ScreenSight &sight);

    // The lines under the cells for `sight`.
    static QStringList linesFor(const ScreenSight &sight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int mCell = FirstCell;
    ScreenSight mSight;
    // As shown: the cell size in device pixels, how many a side, the lines.
    int mCellDevice = 0;
    int mAcross = 0;
    QStringList mLines;
};

// How many screen pixels the view shows a side with cells of `cell` logical
// pixels and a sampled square of `sampleSide`: the largest odd number of
// cells that fits ScreenMagnifier::ViewSide, at least the square and two
// pixels around it.
int ScreenCellsAcross(int cell, int sampleSide);

// The cell size shown on a monitor of `monitorLogical` logical pixels: the
// chosen one, or the largest smaller one whose cells take at most half the
// monitor's smaller side (the smallest size at least).
int FittingCell(int cell, int sampleSide, QSize monitorLogical);

// The top-left corner of a window of `windowSize` device pixels that shows
// the `across` pixels a side around `hotspot`: right of and below them by
// ScreenMagnifier::Gap, on the other side of them along an axis where it
// would pass `monitor`'s edge, and kept on the monitor.
QPoint ScreenMagnifierCorner(QPoint hotspot, int across, QSize windowSize, QRect monitor);

// The screen of Qt whose device pixels hold `devicePoint`, the nearest where
// none does.
QScreen *ScreenAtDevicePoint(QPoint devicePoint);
