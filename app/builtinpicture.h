// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

// The stored bitmap file of the built-in picture, as embedded in the program.
QByteArray BuiltinPictureFile();
