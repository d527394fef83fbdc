// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/magnifier.h"

#include "pixels/colourname.h"
#include "pixels/colourtext.h"
#include "widgets/picturebox.h"
#include "widgets/pointerinput.h"

#include <QFontMetrics>
#include <QHideEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// The cell sizes the wheel steps through, in logical pixels.
constexpr std::array<int, 3> CellSizes { 8, 16, 32 };
// A notch of the wheel, in eighths of a degree.
constexpr int Notch = 120;
// How far the view stands in from the picture's edge, and its frame.
constexpr int Margin = 8;
constexpr int Frame = 1;
constexpr QRgb FrameColour = 0xFF000000;
constexpr QRgb OutsideColour = 0xFF808080;
// The two lines under the cells that name the probed pixel's colour, white on
// the frame's black, 13 logical pixels apart, 3 in from the left (and at
// least 3 clear on the right); in the widget's font, an 11-pixel Tahoma drawn
// without smoothing, as the cells are, so that at any scale every pixel of
// them is black or white. Two lines: "#FAFAD2, near lightgoldenrodyellow" is
// wider than the narrowest view (136 pixels inside its frame), its name
// alone is not in Tahoma. Another font (Tahoma missing, fontconfig's
// substitute) may draw the name wider: the view then widens to the wider
// line rather than the font shrinking.
constexpr int NameLinesHeight = 28;
constexpr int NameLeft = 3;
constexpr std::array<int, 2> NameBaselines { 11, 24 }; // from the lines' top
constexpr QRgb NameColour = 0xFFFFFFFF;

// Black on light pixels, white on dark ones (by their luma).
QRgb outlineFor(QRgb pixel)
{
    return qGray(pixel) >= 128 ? 0xFF000000 : 0xFFFFFFFF;
}

// How many cells the view shows along each side at a cell size.
int cellsAcross(int cell)
{
    switch (cell) {
    case 8: return 17;
    case 16: return 9;
    default: return 5;
    }
}

// The place of the view's cells and frame in the picture for a cell size,
// with the pointer over `pixel`, in a picture of `pictureSize`. The lines
// that name the colour lie under it.
QRect placeFor(int cell, QPoint pixel, QSize pictureSize)
{
    const int side = cellsAcross(cell) * cell + 2 * Frame;
    // Away from the pointer: right of the middle when it is in the left half.
    const int left = pixel.x() < pictureSize.width() / 2 ? pictureSize.width() - Margin - side : Margin;
    return { left, (pictureSize.height() - side) / 2, side, side };
}

} // namespace

Magnifier::Magnifier(SourcePicture *picture)
    : QWidget(picture)
    , mPicture(picture)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Magnifier"));
    QFont lines(QStringLiteral("Tahoma"));
    lines.setPixelSize(11);
    lines.setHintingPreference(QFont::PreferFullHinting);
    lines.setStyleStrategy(QFont::NoAntialias);
    setFont(lines);
    hide();
}

void Magnifier::closeFor(PointerInput input, const PicturePointerState &state)
{
    // No button is held while the view is open (a press closes it, and the
    // wheel opens it only with none held): one held now was just pressed.
    if (input == PointerInput::Blocked || input == PointerInput::KeyboardLost || !state.resting())
        closeView();
}

void Magnifier::turnWheel(const PicturePointerState &state, int eighths)
{
    if (!state.resting())
        return;
    mWheel += eighths;
    const int steps = mWheel / Notch;
    mWheel -= steps * Notch;
    if (steps != 0)
        zoom(steps, state.pixel);
}

bool Magnifier::takeKey(const QKeyEvent &key)
{
    // Escape is taken only to close the view; otherwise it is the focused
    // control's, as before.
    if (!isVisible() || !key.matches(QKeySequence::Cancel))
        return false;
    closeView();
    return true;
}

void Magnifier::zoom(int steps, QPoint pixel)
{
    // Where the present size stands among the sizes: -1 while closed.
    int at = -1;
    for (std::size_t i = 0; i < CellSizes.size(); ++i)
        if (CellSizes[i] == mCell)
            at = static_cast<int>(i);
    at = std::clamp(at + steps, -1, static_cast<int>(CellSizes.size()) - 1);
    if (at < 0) {
        closeView();
        return;
    }
    mCell = CellSizes[static_cast<std::size_t>(at)];
    showAround(pixel);
}

void Magnifier::follow(int X, int Y)
{
    if (!isVisible())
        return;
    const QPoint pixel(X, Y);
    if (!mPicture->shownPixels().contains(pixel)) {
        closeView();
        return;
    }
    showAround(pixel);
}

void Magnifier::showAround(QPoint pixel)
{
    mPixel = pixel;
    const QImage &picture = mPicture->surface().image();
    const QRect shown = mPicture->shownPixels();
    const QRect place = placeFor(mCell, pixel, shown.size());
    const int across = cellsAcross(mCell);
    // The lines are named here, not as they are drawn: their width, in the
    // font in use, decides the view's.
    std::array<QString, 2> lines;
    if (shown.contains(pixel)) {
        lines[0] = ColourText(picture.pixel(pixel), ColourTextForm::Hex);
        lines[1] = ColourName(picture.pixel(pixel));
    }
    const QFontMetrics metrics(font());
    const int linesWidth
        = 2 * NameLeft + std::max(metrics.horizontalAdvance(lines[0]), metrics.horizontalAdvance(lines[1]));
    // Wider than the cells: the view grows away from the picture's edge it
    // stands in from, and the cells keep their place.
    QRect whole = place.adjusted(0, 0, 0, NameLinesHeight);
    if (linesWidth > whole.width()) {
        // Standing in from the picture's left edge (placeFor).
        if (place.left() == Margin)
            whole.setWidth(linesWidth);
        else
            whole.setLeft(whole.right() + 1 - linesWidth);
    }
    const int cellsLeft = place.left() - whole.left();
    QImage view(whole.size(), QImage::Format_RGB32);
    view.fill(FrameColour);
    // Whole logical pixels, no smoothing: every pixel of a cell is its colour.
    QPainter painter(&view);
    const QPoint first = pixel - QPoint(across / 2, across / 2);
    for (int j = 0; j < across; ++j) {
        for (int i = 0; i < across; ++i) {
            const QPoint source = first + QPoint(i, j);
            const QRgb colour = shown.contains(source) ? picture.pixel(source) : OutsideColour;
            const QRect cell(cellsLeft + Frame + i * mCell, Frame + j * mCell, mCell, mCell);
            painter.fillRect(cell, QColor(colour));
            if (source == pixel) {
                // The outline: the cell's outermost logical pixels.
                const QColor outline(outlineFor(colour));
                painter.fillRect(QRect(cell.topLeft(), QSize(mCell, 1)), outline);
                painter.fillRect(QRect(cell.bottomLeft(), QSize(mCell, 1)), outline);
                painter.fillRect(QRect(cell.topLeft(), QSize(1, mCell)), outline);
                painter.fillRect(QRect(cell.topRight(), QSize(1, mCell)), outline);
            }
        }
    }
    const int top = view.height() - NameLinesHeight;
    painter.setFont(font());
    painter.setPen(QColor(NameColour));
    painter.drawText(QPoint(NameLeft, top + NameBaselines[0]), lines[0]);
    painter.drawText(QPoint(NameLeft, top + NameBaselines[1]), lines[1]);
    painter.end();
    mView = view;
    if (geometry() != whole)
        setGeometry(whole);
    update();
    show();
}

void Magnifier::closeView()
{
    mCell = 0;
    mWheel = 0;
    if (!isVisible())
        return;
    hide();
    // At once: the copy sweep that may follow keeps the event loop busy.
    mPicture->repaint(geometry());
}

void Magnifier::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The window minimised or covered is not the view closed.
    if (event->spontaneous())
        return;
    // Hidden by QWidget's own close() or hide() as much as by closeView():
    // the next wheel turn opens it at the first size.
    mCell = 0;
    mWheel = 0;
    // Hidden along with the window, not itself: it hides itself too, so that
    // it stays closed when the window shows again. (That hide comes back
    // here once, and ends here.)
    if (!isHidden())
        hide();
}

void Magnifier::paintEvent(QPaintEvent *event)
{
    if (mView.isNull())
        return;
    QPainter painter(this);
    const QRect area = event->rect() & mView.rect();
    if (!area.isEmpty())
        DrawOnDeviceGrid(painter, *this, mView, area);
}
