// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>

#include <cstdint>

// Label1: a caption whose font colour is a colour value (see pixels/colourrule.h),
// kept as the value itself so that a negative one follows the palette, and so
// that setting the value it already has costs nothing.
class FlagLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FlagLabel(QWidget *parent = nullptr);

    std::int32_t colourValue() const { return mColourValue; }
    void setColourValue(std::int32_t value);

    // The colour the caption is drawn in now.
    QColor drawnColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::int32_t mColourValue;
};
