// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/screenmagnifier.h"

#include "pixels/colourname.h"
#include "pixels/colourscience.h"
#include "pixels/colourtext.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr std::array<int, 4> CellSizes { 4, 8, 16, 32 };
constexpr QRgb BackgroundColour = 0xFF000000;
constexpr QRgb OffMonitorColour = 0xFF808080;
constexpr QRgb LinesColour = 0xFFFFFFFF;
// The lines' padding, in logical pixels.
constexpr int LinesPadding = 4;

QRgb rgbOf(ColourWord colour)
{
    return qRgb(ChannelRed(colour), ChannelGreen(colour), ChannelBlue(colour));
}

// Black on light colours, white on dark ones: WCAG's relative luminance
// against the level where black and white stand out from a colour as much.
QRgb outlineFor(ColourWord colour)
{
    const double luminance = 0.2126 * ChannelToLinear(ChannelRed(colour))
        + 0.7152 * ChannelToLinear(ChannelGreen(colour)) + 0.0722 * ChannelToLinear(ChannelBlue(colour));
    return luminance > 0.179 ? 0xFF000000 : 0xFFFFFFFF;
}

QString hexOf(ColourWord colour)
{
    return ColourText(rgbOf(colour), ColourTextForm::Hex);
}

// A ring one device pixel wide on the outermost pixels of `area`.
void drawRing(QPainter &painter, QRect area, QRgb colour)
{
    const QColor ring(colour);
    painter.fillRect(QRect(area.topLeft(), QSize(area.width(), 1)), ring);
    painter.fillRect(QRect(area.bottomLeft(), QSize(area.width(), 1)), ring);
    painter.fillRect(QRect(area.topLeft(), QSize(1, area.height())), ring);
    painter.fillRect(QRect(area.topRight(), QSize(1, area.height())), ring);
}

// The device pixels of `screen`, whose logical geometry keeps the device
// top-left corner as its own (Qt's rule for every screen).
QRect deviceArea(const QScreen &screen)
{
    const QRect logical = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    return { logical.topLeft(),
        QSize(int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio))) };
}

} // namespace

int ScreenCellsAcross(int cell, int sampleSide)
{
    int across = ScreenMagnifier::ViewSide / std::max(cell, 1);
    if (across % 2 == 0)
        --across;
    return std::max(across, sampleSide + 4);
}

int FittingCell(int cell, int sampleSide)
{
    while (cell > ScreenMagnifier::SmallestCell
        && ScreenCellsAcross(cell, sampleSide) * cell > 2 * ScreenMagnifier::ViewSide)
        cell /= 2;
    return cell;
}

QPoint BesideCorner(QRect shown, QSize windowSize, QRect area, int gap)
{
    const auto along = [&](int first, int last, int size, int areaFirst, int areaLast) {
        // After the shown pixels, or before them where that passes the edge.
        int corner = last + 1 + gap;
        if (corner + size - 1 > areaLast)
            corner = first - gap - size;
        return std::clamp(corner, areaFirst, std::max(areaFirst, areaLast - size + 1));
    };
    return { along(shown.left(), shown.right(), windowSize.width(), area.left(), area.right()),
        along(shown.top(), shown.bottom(), windowSize.height(), area.top(), area.bottom()) };
}

QPoint ScreenMagnifierCorner(QPoint hotspot, int across, QSize windowSize, QRect monitor)
{
    const int half = across / 2;
    return BesideCorner(
        QRect(hotspot - QPoint(half, half), QSize(across, across)), windowSize, monitor, ScreenMagnifier::Gap);
}

qint64 SquaredDistanceTo(QRect area, QPoint point)
{
    const QPoint off = point
        - QPoint(std::clamp(point.x(), area.left(), area.right()), std::clamp(point.y(), area.top(), area.bottom()));
    return qint64(off.x()) * off.x() + qint64(off.y()) * off.y();
}

QScreen *ScreenAtDevicePoint(QPoint devicePoint)
{
    QScreen *nearest = nullptr;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = deviceArea(*screen);
        if (area.contains(devicePoint))
            return screen;
        const qint64 distance = SquaredDistanceTo(area, devicePoint);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = screen;
        }
    }
    return nearest;
}

// A plain window that no window manager frames or moves rather than a
// tooltip, which Qt asks the X server to keep what lies under ("save
// under"): the view moves with every pointer move, and what it leaves is
// drawn afresh anyway.
ScreenMagnifier::ScreenMagnifier(int cell, QWidget *within)
    : QWidget(within,
        within ? Qt::Widget
               : Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
                | Qt::WindowDoesNotAcceptFocus)
    , mCell(cell)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Screen magnifier"));
}

int ScreenMagnifier::Zoomed(int cell, int steps)
{
    const auto at = std::find(CellSizes.begin(), CellSizes.end(), cell) - CellSizes.begin();
    return CellSizes[std::size_t(std::clamp<qsizetype>(at + steps, 0, qsizetype(CellSizes.size()) - 1))];
}

QStringList ScreenMagnifier::linesFor(const ScreenSight &sight)
{
    QStringList lines;
    lines << (sight.taken ? ColourHexAndName(rgbOf(*sight.taken)) : tr("off every monitor"));
    lines << (sight.sampleSide == 1 ? tr("1 pixel") : tr("%1 \u00D7 %1 average").arg(sight.sampleSide));
    switch (sight.profile) {
    case ScreenSight::Profile::None: break;
    case ScreenSight::Profile::Applied:
        lines << tr("sRGB through the monitor's profile");
        lines << sight.profileName;
        if (sight.screen)
            lines << tr("screen %1").arg(hexOf(*sight.screen));
        break;
    case ScreenSight::Profile::Unreadable: lines << tr("the monitor's profile cannot be read: screen values"); break;
    }
    return lines;
}

int ScreenMagnifier::PixelsAcross(int cell, int sampleSide)
{
    return ScreenCellsAcross(FittingCell(cell, sampleSide), sampleSide);
}

QSize ScreenMagnifier::take(const ScreenSight &sight, qreal ratio)
{
    const int cell = FittingCell(mCell, sight.sampleSide);
    mSight = sight;
    mCellDevice = std::max(1, int(std::lround(cell * ratio)));
    mLines = linesFor(sight);
    setAccessibleDescription(mLines.join(u'\n'));

    // The cells in device pixels, the lines under them in logical ones.
    const int cellsDevice = sight.side * mCellDevice;
    const QFontMetrics metrics(font());
    int linesWidth = 0;
    for (const QString &line : std::as_const(mLines))
        linesWidth = std::max(linesWidth, metrics.horizontalAdvance(line));
    const int cellsLogical = int(std::ceil(cellsDevice / ratio));
    return { std::max(cellsLogical, linesWidth + 2 * LinesPadding),
        cellsLogical + LinesPadding + int(mLines.size()) * metrics.lineSpacing() + LinesPadding };
}

void ScreenMagnifier::showSight(const ScreenSight &sight, QScreen *screen)
{
    if (!screen || !isWindow())
        return;
    const qreal ratio = screen->devicePixelRatio();
    const QRect monitor = sight.monitor.isEmpty() ? deviceArea(*screen) : sight.monitor;
    const QSize logical = take(sight, ratio);
    const QSize device(int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio)));

    const QPoint corner = ScreenMagnifierCorner(sight.hotspot, sight.side, device, monitor);
    // Qt places a window in logical pixels from the screen's device
    // top-left corner; rounded away from the shown pixels.
    const QPoint origin = screen->geometry().topLeft();
    const auto toLogical = [&](int at, int from, int hotspot) {
        const qreal exact = from + (at - from) / ratio;
        return at > hotspot ? int(std::ceil(exact)) : int(std::floor(exact));
    };
    const QPoint place(
        toLogical(corner.x(), origin.x(), sight.hotspot.x()), toLogical(corner.y(), origin.y(), sight.hotspot.y()));

    // On the pointer's screen first, so that the place is read at its scale.
    if (this->screen() != screen)
        setScreen(screen);
    setGeometry(QRect(place, logical));
    update();
    if (!isVisible()) {
        show();
        // A window mapped again keeps its place in the stack, and the
        // program's window may have been raised over it since it was last
        // shown.
        raise();
    }
}

void ScreenMagnifier::showSightBeside(const ScreenSight &sight, QRect shown)
{
    QWidget *within = parentWidget();
    if (!within || isWindow())
        return;
    const QSize logical = take(sight, within->devicePixelRatioF());
    const int gap = int(std::ceil(Gap / within->devicePixelRatioF()));
    setGeometry(QRect(BesideCorner(shown, logical, within->rect(), gap), logical));
    update();
    if (!isVisible())
        show();
    raise();
}

void ScreenMagnifier::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(BackgroundColour));
    const int across = mSight.side;
    if (across == 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // The cells in the device's own pixels: whole device pixels at any scale.
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const int middle = across / 2;
    for (int row = 0; row < across; ++row) {
        for (int column = 0; column < across; ++column) {
            const std::optional<ColourWord> pixel = mSight.pixel(column, row);
            const QRect cell(column * mCellDevice, row * mCellDevice, mCellDevice, mCellDevice);
            painter.fillRect(cell, QColor(pixel ? rgbOf(*pixel) : OffMonitorColour));
            if (column == middle && row == middle && pixel)
                drawRing(painter, cell, outlineFor(*pixel));
        }
    }
    if (mSight.sampleSide > 1) {
        const int first = middle - mSight.sampleSide / 2;
        const QRect square(
            first * mCellDevice, first * mCellDevice, mSight.sampleSide * mCellDevice, mSight.sampleSide * mCellDevice);
        drawRing(painter, square, mSight.taken ? outlineFor(*mSight.taken) : 0xFFFFFFFF);
    }
    painter.restore();

    const QFontMetrics metrics(font());
    painter.setPen(QColor(LinesColour));
    int baseline = int(std::ceil(across * mCellDevice / ratio)) + LinesPadding + metrics.ascent();
    for (const QString &line : std::as_const(mLines)) {
        painter.drawText(QPoint(LinesPadding, baseline), line);
        baseline += metrics.lineSpacing();
    }
}
