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
// It shows PixelsAcross() cells a side: at least two pixels around the
// sampled square, and no more than the pick reads. The window never lies
// over those pixels (which would show it in itself): it stands right of and below them, or left of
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
    // The widest view of the cells, in logical pixels, before the sampled
    // square needs more.
    static constexpr int ViewSide = 168;
    // Device pixels between the shown pixels and the window.
    static constexpr int Gap = 16;

    // Cells of `cell` logical pixels, as the wheel chose them: a window of
    // its own, or, `within` a window that shows a copy of the screen
    // (capturewindow.h), a part of that window.
    explicit ScreenMagnifier(int cell = FirstCell, QWidget *within = nullptr);

    int cellSize() const { return mCell; }
    void setCellSize(int cell) { mCell = cell; }
    // The cell size `steps` sizes larger (> 0) or smaller than `cell`, held
    // to the sizes there are.
    static int Zoomed(int cell, int steps);
    // How many screen pixels a side the view shows around a sampled square
    // of `sampleSide` with cells of `cell`, at the cell size it shows: what
    // a pick reads.
    static int PixelsAcross(int cell, int sampleSide);

    // Shows `sight`, all of its pixels, placed beside its hotspot. Put on
    // the hotspot's screen before it is first shown; Qt sizes a window that
    // moves to a screen of another scale by the scale it leaves, so one
    // window serves one screen.
    // `screen` is the hotspot's (ScreenAtDevicePoint()).
    void showSight(const ScreenSight &sight, QScreen *screen);

    // Within a window: shows `sight` beside `shown`, the window's logical
    // pixels that show the sight's pixels, and never over them (as
    // BesideCorner() places it in the window). The cells are whole device
    // pixels of the window.
    void showSightBeside(const ScreenSight &sight, QRect shown);

    // The lines under the cells for `sight`.
    static QStringList linesFor(const ScreenSight &sight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Takes `sight` to show at `ratio` device pixels a logical one; the
    // size it needs, in logical pixels.
    QSize take(const ScreenSight &sight, qreal ratio);

    int mCell;
    ScreenSight mSight;
    // As shown: the cell size in device pixels, the lines.
    int mCellDevice = 0;
    QStringList mLines;
};

// How many screen pixels the view shows a side with cells of `cell` logical
// pixels and a sampled square of `sampleSide`: the largest odd number of
// cells that fits ScreenMagnifier::ViewSide, at least the square and two
// pixels around it.
int ScreenCellsAcross(int cell, int sampleSide);

// The cell size shown: the chosen one, or the largest smaller one at which
// the cells take at most twice ScreenMagnifier::ViewSide (the smallest size
// at least), so that a large sampled square does not make a view wider than
// a monitor.
int FittingCell(int cell, int sampleSide);

// The top-left corner of a window of `windowSize` beside `shown`, both in
// the same pixels: `gap` right of and below it, on the other side of it along
// an axis where it would pass `area`'s edge, and kept in `area`.
QPoint BesideCorner(QRect shown, QSize windowSize, QRect area, int gap);

// The top-left corner of a window of `windowSize` device pixels that shows
// the `across` pixels a side around `hotspot`: right of and below them by
// ScreenMagnifier::Gap, on the other side of them along an axis where it
// would pass `monitor`'s edge, and kept on the monitor.
QPoint ScreenMagnifierCorner(QPoint hotspot, int across, QSize windowSize, QRect monitor);

// How far `point` lies from `area`, squared; 0 inside it.
qint64 SquaredDistanceTo(QRect area, QPoint point);

// The screen of Qt whose device pixels hold `devicePoint`, the nearest where
// none does.
QScreen *ScreenAtDevicePoint(QPoint devicePoint);
