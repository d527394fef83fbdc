// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "assets/generator/icon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

namespace PictureGen {

namespace {

// Builds the icon as one ordered list of shapes and renders that list twice, to pixels through
// QPainter and to SVG text. iconShapes() gives the shapes back to front, since later ones cover
// earlier ones. Those flagged onDropper stand last: both renderers enter the turned frame at the
// first of them and stay in it to the end, so a shape on the plain grid must go before them. A new
// Kind needs a case in both switches.
struct IconShape
{
    enum class Kind { RoundedRect, Rect, Polygon };
    Kind kind;
    QRectF rect; // RoundedRect, Rect
    double radius = 0.0; // RoundedRect
    QPolygonF polygon; // Polygon
    QColor outline; // invalid: none; always 1 unit wide
    QColor fill;
    bool onDropper = false; // in the eyedropper's frame: kDropperAt, kDropperAngle
};

// The eyedropper lies across the card, tip down-left, bulb up-right: its
// shapes are given along its length and turned into place.
constexpr QPointF kDropperAt(12.0, 20.0);
// Negative, so the length runs up and to the right: the bulb's far end, 25 units along, lands near
// (29.7, 2.3) on the grid.
constexpr double kDropperAngle = -45.0; // degrees, clockwise on screen

std::vector<IconShape> iconShapes()
{
    using Kind = IconShape::Kind;
    std::vector<IconShape> shapes;
    // A card of nine colour swatches.
    shapes.push_back(
        { Kind::RoundedRect, QRectF(1.5, 6.5, 23.0, 23.0), 3.0, {}, QColor(70, 66, 60), QColor(240, 236, 228) });
    const std::array<QColor, 9> swatches {
        QColor(230, 40, 40),
        QColor(250, 190, 30),
        QColor(60, 180, 70),
        QColor(40, 120, 230),
        QColor(150, 70, 200),
        QColor(30, 190, 190),
        QColor(250, 130, 40),
        QColor(40, 40, 40),
        QColor(255, 255, 255),
    };
    for (int i = 0; i < 9; ++i) {
        // Three swatches to a row, 7 units apart.
        const int column = i % 3;
        const int row = i / 3;
        // Swatch 5 is column 2, row 1, so its corner is (18.5, 16.5). The half units centre the
        // 1-unit outline on whole pixels at size 32, which keeps straight edges sharp.
        shapes.push_back({ Kind::Rect, QRectF(4.5 + 7.0 * column, 9.5 + 7.0 * row, 5.0, 5.0), 0.0, {},
            QColor(0, 0, 0, 110), swatches[static_cast<std::size_t>(i)] });
    }

    const QColor outline(40, 40, 48);
    // glass tip
    shapes.push_back({ Kind::Polygon, {}, 0.0,
        QPolygonF { { QPointF(0.0, -0.6), QPointF(6.0, -1.8), QPointF(6.0, 1.8), QPointF(0.0, 0.6) } }, outline,
        QColor(200, 225, 240), true });
    // barrel, half full of the picked colour
    shapes.push_back({ Kind::Rect, QRectF(6.0, -2.2, 9.0, 4.4), 0.0, {}, outline, QColor(215, 235, 245), true });
    // Set in by half the barrel's outline width on the sides it touches, so the liquid fills up to
    // the outline without covering it. The invalid QColor() leaves it without an outline of its
    // own.
    shapes.push_back({ Kind::Rect, QRectF(6.5, -1.7, 5.0, 3.4), 0.0, {}, QColor(), QColor(40, 120, 230), true });
    // collar and rubber bulb
    shapes.push_back({ Kind::Rect, QRectF(15.0, -3.0, 2.0, 6.0), 0.0, {}, outline, QColor(90, 90, 100), true });
    shapes.push_back({ Kind::RoundedRect, QRectF(17.0, -3.4, 8.0, 6.8), 3.2, {}, outline, QColor(210, 45, 50), true });
    return shapes;
}

} // namespace

QImage paintIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the shapes leave part of the square bare.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The window icon is drawn unscaled, so that its bytes stay as they were.
    if (size != kIconGrid)
        p.scale(static_cast<double>(size) / kIconGrid, static_cast<double>(size) / kIconGrid);

    bool onDropper = false;
    for (const IconShape &shape : iconShapes()) {
        if (shape.onDropper && !onDropper) {
            // Done once, because painter transforms accumulate. Moving before turning makes the
            // turn pivot on the tip at (12, 20); the other way round, the offset itself would be
            // turned and the tip would land near (22.6, 5.7).
            p.translate(kDropperAt);
            p.rotate(kDropperAngle);
            onDropper = true;
        }
        // The pen stays set from shape to shape, so a shape without an outline has to clear it.
        // The width is in grid units and grows with the icon.
        if (shape.outline.isValid())
            p.setPen(QPen(shape.outline, 1.0));
        else
            p.setPen(Qt::NoPen);
        p.setBrush(shape.fill);
        switch (shape.kind) {
        case IconShape::Kind::RoundedRect: {
            QPainterPath path;
            path.addRoundedRect(shape.rect, shape.radius, shape.radius);
            p.drawPath(path);
            break;
        }
        case IconShape::Kind::Rect: p.drawRect(shape.rect); break;
        case IconShape::Kind::Polygon: p.drawPolygon(shape.polygon); break;
        }
    }
    // Painting has to be finished before the image is converted and handed out.
    p.end();

    return icon.convertToFormat(QImage::Format_ARGB32);
}

std::string iconSvg()
{
    const auto number = [](double v) { return QString::number(v, 'g', 6).toStdString(); };
    const auto paint = [&](const IconShape &shape) {
        // name() gives #rrggbb without alpha. The fills in the list are all opaque, so only the
        // outline needs an opacity: alpha 110 is written as 0.431373.
        std::string attributes = " fill=\"" + shape.fill.name().toStdString() + "\"";
        if (shape.outline.isValid()) {
            attributes += " stroke=\"" + shape.outline.name().toStdString() + R"(" stroke-width="1")";
            if (shape.outline.alpha() != 255)
                attributes += " stroke-opacity=\"" + number(shape.outline.alphaF()) + "\"";
        }
        return attributes;
    };

    // The literal 32s have to agree with kIconGrid, which the painter scales by.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n";
    bool onDropper = false;
    for (const IconShape &shape : iconShapes()) {
        if (shape.onDropper && !onDropper) {
            svg += "  <g transform=\"translate(" + number(kDropperAt.x()) + " " + number(kDropperAt.y()) + ") rotate("
                + number(kDropperAngle) + ")\">\n";
            onDropper = true;
        }
        svg += onDropper ? "    " : "  ";
        switch (shape.kind) {
        case IconShape::Kind::RoundedRect:
        case IconShape::Kind::Rect:
            svg += "<rect x=\"" + number(shape.rect.x()) + "\" y=\"" + number(shape.rect.y()) + "\" width=\""
                + number(shape.rect.width()) + "\" height=\"" + number(shape.rect.height()) + "\"";
            if (shape.kind == IconShape::Kind::RoundedRect)
                svg += " rx=\"" + number(shape.radius) + "\"";
            break;
        case IconShape::Kind::Polygon: {
            svg += "<polygon points=\"";
            for (qsizetype i = 0; i < shape.polygon.size(); ++i)
                svg += (i ? " " : "") + number(shape.polygon[i].x()) + "," + number(shape.polygon[i].y());
            svg += "\"";
            break;
        }
        }
        svg += paint(shape) + "/>\n";
    }
    // The group was opened at the first dropper shape and is closed only here, after the last.
    if (onDropper)
        svg += "  </g>\n";
    svg += "</svg>\n";
    return svg;
}

} // namespace PictureGen
