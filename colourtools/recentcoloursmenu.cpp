// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/recentcoloursmenu.h"

#include "colourtools/currentcolour.h"
#include "pixels/colourname.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

QRgb rgbOf(ColourWord colour)
{
    return qRgb(ChannelRed(colour), ChannelGreen(colour), ChannelBlue(colour));
}

// A square of `colour` the size of a menu's icons, drawn in the menu's device
// pixels, inside a frame of one device pixel in the menu's text colour: a
// swatch in the menu's own background colour still shows its edge.
QIcon swatch(ColourWord colour, const QMenu *menu)
{
    const int side = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
    const qreal ratio = menu->devicePixelRatio();
    const int device = std::max(2, static_cast<int>(std::ceil(side * ratio)));
    QImage image(device, device, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgbOf(colour)));
    QPainter painter(&image);
    painter.setPen(menu->palette().color(QPalette::Text));
    painter.drawRect(0, 0, device - 1, device - 1);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return { QPixmap::fromImage(image) };
}

} // namespace

RecentColoursMenu::RecentColoursMenu(QLineEdit *colourNumber, QObject *parent)
    : QObject(parent)
    , mColourNumber(colourNumber)
{
}

QMenu *RecentColoursMenu::makeSubmenu(QMenu *menu)
{
    auto *submenu = new QMenu(tr("Recent Colours"), menu);
    for (const ColourWord colour : mColours.newestFirst()) {
        // The entry's text is a colour's hex form and name, which hold no '&'.
        QAction *entry = submenu->addAction(swatch(colour, submenu), ColourHexAndName(rgbOf(colour)));
        connect(entry, &QAction::triggered, this, [this, colour] { MakeColourCurrent(colour, this, mColourNumber); });
    }
    submenu->menuAction()->setEnabled(!mColours.empty());
    return submenu;
}

void RecentColoursMenu::take(ColourWord colourNumber)
{
    mColours.take(colourNumber);
}
