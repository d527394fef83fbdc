// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/flaglabel.h"

#include "pixels/colourrule.h"

#include <QPainter>
#include <QStyle>

FlagLabel::FlagLabel(QWidget *parent)
    : QLabel(parent)
    , mColourValue(ColourValueWindowText)
{
}

void FlagLabel::setColourValue(std::int32_t value)
{
    if (value == mColourValue)
        return;
    mColourValue = value;
    update();
}

QColor FlagLabel::drawnColour() const
{
    return QColor::fromRgb(ColourRule(mColourValue, palette()));
}

void FlagLabel::paintEvent(QPaintEvent *)
{
    // QLabel would paint with the palette's text colour; setting a palette on
    // every pointer move costs a palette propagation each time, so the caption
    // is drawn here with the colour value's own colour instead.
    QPainter painter(this);
    painter.setPen(drawnColour());
    const auto align = QStyle::visualAlignment(layoutDirection(), alignment());
    painter.drawText(contentsRect(), static_cast<int>(align), text());
}
