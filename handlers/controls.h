// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

class QLineEdit;

namespace Handlers {

// The fields that more than one handler writes, grouped by what they show.
// The window hands each handler the controls it uses (tform1.cpp); a handler
// knows them only by these names.

// The point: X (Edit1) and Y (Edit2).
struct PointFields
{
    QLineEdit *x = nullptr;
    QLineEdit *y = nullptr;
};

// A colour's red, green and blue parts (Edit8, Edit9, Edit10).
struct ChannelFields
{
    QLineEdit *red = nullptr;
    QLineEdit *green = nullptr;
    QLineEdit *blue = nullptr;
};

} // namespace Handlers
