// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The pixel under the pointer at any display scale, checked along whole lines
// of device pixels (a row or a column of the screen through the picture, from
// just before it to just after it): what each device pixel shows, what the
// probe reports for the pointer over it, and where the probe's copy lands in
// the lower picture. The tests on the offscreen platform and on real X
// servers share these checks; each brings its own way of reading the screen
// and of moving the pointer.
//
// The form shows a coded picture instead of the built-in one: every pixel's
// colour says where it is, so the screen itself tells which picture pixel
// each device pixel shows, and a drawing or a probe one pixel off shows as a
// wrong coordinate rather than hiding behind two neighbours of one colour.

#include "shownform.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWindow>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace DevicePixels {

constexpr int Columns = PictureSize.width();
constexpr int Rows = PictureSize.height();

// Red holds x's low eight bits, green y, blue 0x80 plus x's ninth bit. No two
// pixels share a colour, and no colour around the pictures (the window's grey
// background, the lower picture's white) reads as a pixel.
inline QRgb codedColour(QPoint pixel)
{
    return qRgb(pixel.x() & 0xFF, pixel.y(), 0x80 | pixel.x() >> 8);
}

inline std::optional<QPoint> codedPixel(QRgb colour)
{
    if ((qBlue(colour) & 0xFE) != 0x80)
        return std::nullopt;
    const QPoint pixel(qRed(colour) | (qBlue(colour) & 1) << 8, qGreen(colour));
    if (pixel.x() >= Columns || pixel.y() >= Rows)
        return std::nullopt;
    return pixel;
}

// The coded picture as the bitmap file that the picture widget takes.
inline QByteArray codedPictureFile()
{
    QImage picture(Columns, Rows, QImage::Format_RGB32);
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Columns; ++x)
            picture.setPixel(x, y, codedColour({ x, y }));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return file;
}

// For a test's initTestCase(): the process runs at the scale CTest asks for
// (QT_SCALE_FACTOR, 1 unless set), nothing of the caller's on top of it; and
// no blinking text cursor, which would repaint the focused field between
// reads. A failed check fails the test; its caller returns next.
inline void startAtRequestedScale()
{
    qInfo("device pixel ratio %g", qApp->devicePixelRatio());
    QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    QApplication::setCursorFlashTime(0);
}

// The form showing the coded picture.
inline std::unique_ptr<ShownForm> showCodedForm()
{
    auto shown = showForm();
    if (shown)
        shown->control<SourcePicture>("Image1")->setPicture(codedPictureFile());
    return shown;
}

// A device row (Qt::Horizontal) or column through the picture, named by the
// picture row or column it runs through and by which of that pixel's device
// rows or columns it is: its first or its last.
struct Line
{
    Qt::Orientation orientation = Qt::Horizontal;
    int picture = 0;
    bool last = false;

    QString name() const
    {
        return QStringLiteral("the %1 device %2 of picture %2 %3")
            .arg(last ? QStringLiteral("last") : QStringLiteral("first"),
                orientation == Qt::Horizontal ? QStringLiteral("row") : QStringLiteral("column"))
            .arg(picture);
    }
};

// The lines the tests run along: the picture's first and last device rows and
// columns, and both device lines of a row and a column inside it, so that the
// lines cover a picture pixel's first and last device pixels, where an
// off-by-one between drawing and probing shows first. Through a real server,
// where each line takes a second or two, half of them: the last device line
// of each edge and one device line of each inner pixel.
enum class Lines { All, Half };

inline void addLines(Lines which = Lines::All)
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("last");
    const auto add = [which](const char *tag, Qt::Orientation orientation, int picture, bool last, bool inHalf) {
        if (which == Lines::All || inHalf)
            QTest::newRow(tag) << int(orientation) << picture << last;
    };
    add("top row", Qt::Horizontal, 0, false, false);
    add("row 101, first", Qt::Horizontal, 101, false, true);
    add("row 101, last", Qt::Horizontal, 101, true, false);
    add("bottom row", Qt::Horizontal, Rows - 1, true, true);
    add("left column", Qt::Vertical, 0, false, false);
    add("column 223, first", Qt::Vertical, 223, false, false);
    add("column 223, last", Qt::Vertical, 223, true, true);
    add("right column", Qt::Vertical, Columns - 1, true, true);
}

inline Line fetchLine()
{
    QFETCH(int, orientation);
    QFETCH(int, picture);
    QFETCH(bool, last);
    return { Qt::Orientation(orientation), picture, last };
}

// What the probe did for the pointer over one device pixel.
struct Reading
{
    bool reached = false; // the move reached the window
    bool probed = false; // the probe ran for it
    QString x, y, colour; // Edit1, Edit2 and Edit3 afterwards
};

// The window's client area as the screen shows it, in device pixels.
using ScreenReader = std::function<QImage()>;
// Moves the pointer over each of the device pixels given (in the window's
// device pixels, in that order), lets the window repaint after each, and
// tells what the probe did for each.
using PointerMover = std::function<std::vector<Reading>(const std::vector<QPoint> &)>;

// Records what the probe does while moves are sent: connected after the
// form's own handler, so it sees the fields as the handler left them.
class ProbeRecorder
{
public:
    explicit ProbeRecorder(const ShownForm &shown)
        : mShown(shown)
    {
        mConnection = QObject::connect(shown.pointer(), &PicturePointer::moved, shown.form.get(), [this] {
            mProbed = true;
            mFields = { mShown.text("Edit1"), mShown.text("Edit2"), mShown.text("Edit3") };
        });
    }
    ~ProbeRecorder() { QObject::disconnect(mConnection); }
    ProbeRecorder(const ProbeRecorder &) = delete;
    ProbeRecorder &operator=(const ProbeRecorder &) = delete;

    // What happened since the last call.
    Reading take()
    {
        Reading reading { true, std::exchange(mProbed, false), mFields[0], mFields[1], mFields[2] };
        return reading;
    }

private:
    const ShownForm &mShown;
    QMetaObject::Connection mConnection;
    bool mProbed = false;
    std::array<QString, 3> mFields;
};

namespace Detail {

inline QString at(QPoint device)
{
    return QStringLiteral("device (%1, %2)").arg(device.x()).arg(device.y());
}

inline QString pixelText(std::optional<QPoint> pixel)
{
    return pixel ? QStringLiteral("picture pixel (%1, %2)").arg(pixel->x()).arg(pixel->y())
                 : QStringLiteral("no picture pixel");
}

// Reads an image along or across a line, whichever way it runs.
struct Oriented
{
    const QImage &image;
    Qt::Orientation orientation;

    int length() const { return orientation == Qt::Horizontal ? image.width() : image.height(); }
    int breadth() const { return orientation == Qt::Horizontal ? image.height() : image.width(); }
    QPoint point(int along, int across) const
    {
        return orientation == Qt::Horizontal ? QPoint(along, across) : QPoint(across, along);
    }
    QRgb pixel(int along, int across) const { return rgbAt(image, point(along, across)); }
    // The picture coordinate along the line, and the one across it.
    int alongOf(QPoint pixel) const { return orientation == Qt::Horizontal ? pixel.x() : pixel.y(); }
    int acrossOf(QPoint pixel) const { return orientation == Qt::Horizontal ? pixel.y() : pixel.x(); }
};

// `pixels` picture pixels in a row take `pixels` × ratio device pixels,
// rounded one way or the other: one of them floor(ratio) or ceil(ratio).
inline bool runFits(int run, qreal ratio, int pixels = 1)
{
    return std::abs(run - pixels * ratio) < 1.0;
}

// Checks that device pixels [first, last] of the line `across` show picture
// pixels 0, 1, 2 ... `count` - 1 along it, each a run of floor(ratio) or
// ceil(ratio) device pixels, all of picture line `picture`.
inline QString checkSharp(const Oriented &view, int across, int first, int last, int count, int picture, qreal ratio)
{
    int expected = 0;
    int run = 0;
    for (int along = first; along <= last; ++along) {
        const QPoint device = view.point(along, across);
        const std::optional<QPoint> shown = codedPixel(view.pixel(along, across));
        if (!shown || view.acrossOf(*shown) != picture)
            return at(device)
                + QStringLiteral(" shows %1 inside the picture's line %2").arg(pixelText(shown)).arg(picture);
        const int coordinate = view.alongOf(*shown);
        if (coordinate == expected - 1) {
            ++run;
            continue;
        }
        if (coordinate != expected || (expected > 0 && !runFits(run, ratio)))
            return at(device)
                + QStringLiteral(" shows %1 after %2 device pixels of %3: not a sharp picture at %4")
                      .arg(pixelText(shown))
                      .arg(run)
                      .arg(expected - 1)
                      .arg(ratio);
        ++expected;
        run = 1;
    }
    if (expected != count || !runFits(run, ratio))
        return QStringLiteral("the line ends with %1 device pixels of picture pixel %2, of %3")
            .arg(run)
            .arg(expected - 1)
            .arg(count);
    return {};
}

} // namespace Detail

// Checks `line` of the form's picture: the picture is drawn sharp along it;
// for the pointer over every device pixel of it, and over the one just before
// and just after it, the probe reports the picture pixel drawn there and its
// colour (or does not run where no picture pixel is drawn); and the copies the
// probe made are drawn in the lower picture where that picture's own pixels
// are, as a whole repaint of the window draws them. Returns what failed, or
// nothing.
inline QString checkLine(ShownForm &shown, const Line &line, const ScreenReader &readScreen, const PointerMover &move)
{
    using namespace Detail;
    const qreal ratio = shown.window()->devicePixelRatio();
    const QImage before = readScreen();
    const Oriented view { before, line.orientation };
    const int count = line.orientation == Qt::Horizontal ? Columns : Rows;

    // The device line: found on the screen, across the middle of the picture.
    const QPoint middle = (PictureOrigin + QPoint(Columns / 2, Rows / 2)) * ratio;
    const int middleAlong = line.orientation == Qt::Horizontal ? middle.x() : middle.y();
    if (middleAlong >= view.length())
        return QStringLiteral("the screen shows a window of %1 × %2 device pixels, too small for the picture")
            .arg(before.width())
            .arg(before.height());
    std::optional<int> across;
    for (int a = 0; a < view.breadth(); ++a) {
        const std::optional<QPoint> shownPixel = codedPixel(view.pixel(middleAlong, a));
        if (shownPixel && view.acrossOf(*shownPixel) == line.picture && (line.last || !across))
            across = a;
    }
    if (!across)
        return QStringLiteral("picture line %1 is not on the screen").arg(line.picture);

    // Where the picture's pixels lie along it, and that they are sharp.
    int first = -1;
    int last = -1;
    for (int along = 0; along < view.length(); ++along) {
        if (codedPixel(view.pixel(along, *across))) {
            if (first < 0)
                first = along;
            last = along;
        }
    }
    if (const QString fault = checkSharp(view, *across, first, last, count, line.picture, ratio); !fault.isEmpty())
        return line.name() + QStringLiteral(": ") + fault;

    // The pointer over each device pixel, from just before the picture to just
    // after it, within the window.
    std::vector<QPoint> path;
    for (int along = std::max(first - 1, 0); along <= std::min(last + 1, view.length() - 1); ++along)
        path.push_back(view.point(along, *across));
    const std::vector<Reading> readings = move(path);
    if (readings.size() != path.size())
        return QStringLiteral("%1 readings for %2 moves").arg(readings.size()).arg(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const QPoint device = path[i];
        const Reading &reading = readings[i];
        const QRgb drawn = rgbAt(before, device);
        const std::optional<QPoint> pixel = codedPixel(drawn);
        if (!reading.reached)
            return at(device) + QStringLiteral(": the pointer never got there");
        if (!pixel) {
            if (reading.probed)
                return at(device)
                    + QStringLiteral(" shows no picture pixel, yet the probe ran and reported (%1, %2)")
                          .arg(reading.x, reading.y);
            continue;
        }
        const QString colour = QString::number(qRed(drawn) + 256 * qGreen(drawn) + 65536 * qBlue(drawn));
        if (!reading.probed || reading.x != QString::number(pixel->x()) || reading.y != QString::number(pixel->y())
            || reading.colour != colour)
            return at(device)
                + QStringLiteral(" shows %1, colour %2; the probe %3")
                      .arg(pixelText(pixel), colour,
                          reading.probed
                              ? QStringLiteral("reported (%1, %2), colour %3").arg(reading.x, reading.y, reading.colour)
                              : QStringLiteral("did not run"));
    }

    // The copies in the lower picture: on the screen as the probes left it,
    // and as a whole repaint draws the lower picture.
    const QImage probed = readScreen();
    shown.form->repaint();
    const QImage repainted = readScreen();
    const QRect place(
        QPoint(int(std::floor(TargetPlace.left() * ratio)) - 2, int(std::floor(TargetPlace.top() * ratio)) - 2),
        QPoint(int(std::ceil((TargetPlace.right() + 1) * ratio)) + 1,
            int(std::ceil((TargetPlace.bottom() + 1) * ratio)) + 1));
    const QRect area = place & repainted.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (probed.pixel(x, y) != repainted.pixel(x, y))
                return at({ x, y })
                    + QStringLiteral(" of the lower picture shows %1 after the probes, %2 once repainted")
                          .arg(pixelText(codedPixel(probed.pixel(x, y))), pixelText(codedPixel(repainted.pixel(x, y))));

    // In the lower picture, picture line `line.picture` is a band of
    // floor(ratio) or ceil(ratio) device lines, each showing the copied
    // pixels 0, 1, 2 ... in order from the lower picture's own first pixel,
    // then the rest of the lower picture (white, never written: it is one
    // pixel wider and 69 taller than the picture), then the window.
    const QImage lower = repainted.copy(area);
    const Oriented lowerView { lower, line.orientation };
    const auto lowerFault = [&](int a, const QString &what) -> QString {
        return line.name() + QStringLiteral(", in the lower picture at ") + at(lowerView.point(0, a) + area.topLeft())
            + QStringLiteral(": ") + what;
    };
    int band = 0;
    int bandEnd = -1;
    for (int a = 0; a < lowerView.breadth(); ++a) {
        int along = 0;
        // The window's background before the lower picture.
        while (
            along < lowerView.length() && lowerView.pixel(along, a) != White && !codedPixel(lowerView.pixel(along, a)))
            ++along;
        if (along == lowerView.length() || !codedPixel(lowerView.pixel(along, a)))
            continue;
        if (bandEnd >= 0 && bandEnd != a - 1)
            return lowerFault(a, QStringLiteral("a second band of copies"));
        bandEnd = a;
        ++band;
        const int start = along;
        while (along < lowerView.length() && codedPixel(lowerView.pixel(along, a)))
            ++along;
        if (const QString fault = checkSharp(lowerView, a, start, along - 1, count, line.picture, ratio);
            !fault.isEmpty())
            return lowerFault(a, fault);
        int white = 0;
        while (along < lowerView.length() && lowerView.pixel(along, a) == White) {
            ++along;
            ++white;
        }
        const int rest = (line.orientation == Qt::Horizontal ? TargetPlace.width() : TargetPlace.height()) - count;
        if (!runFits(white, ratio, rest))
            return lowerFault(
                a, QStringLiteral("the lower picture's last %1 pixels take %2 device pixels").arg(rest).arg(white));
        for (; along < lowerView.length(); ++along)
            if (codedPixel(lowerView.pixel(along, a)) || lowerView.pixel(along, a) == White)
                return lowerFault(a, QStringLiteral("the lower picture goes on past its last pixel"));
    }
    if (!runFits(band, ratio))
        return line.name()
            + QStringLiteral(": the copies make a band %1 device pixels wide in the lower picture").arg(band);
    return {};
}

} // namespace DevicePixels
