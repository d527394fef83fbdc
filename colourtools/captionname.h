// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QRgb>

#include <optional>

class FlagLabel;

// The caption's colour said by name (pixels/colourname.h), for those who
// cannot tell it by its ink, and how well it reads as a text's colour on white
// and on black (pixels/contrast.h), for those who choose colours: the
// caption's tooltip reads "#FF8C00, darkorange; 2.33:1 on white (fails AA),
// 9.00:1 on black (AAA)", and so does its accessible description, which a
// screen reader says with the caption's text. The colour is the one the caption is drawn in
// (a system colour as the palette gives it), so a text in the colour field
// that is no number leaves the last colour's name.
//
// Both are worked out when they are asked for, the tooltip on its event and
// the description when a screen reader reads it, not on every pointer move.
// While a screen reader is listening, a repaint of the caption in another
// colour tells it that the description changed.
class CaptionName : public QObject
{
    Q_OBJECT
public:
    // Watches `caption`, which outlives this object or is its parent.
    explicit CaptionName(FlagLabel *caption, QObject *parent = nullptr);

    // The caption's colour now, "#RRGGBB, name; " and its contrast line.
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<FlagLabel> mCaption;
    // The colour a screen reader was last told of.
    std::optional<QRgb> mAnnounced;
};
