// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "app/builtinpicture.h"

#include <QFile>

// Reads the embedded bitmap whole on each call; if it cannot be opened, qFatal() ends the program.
QByteArray BuiltinPictureFile()
{
    QFile file(QStringLiteral(":/picture.bmp"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The built-in picture is missing from the program's resources");
    return file.readAll();
}
