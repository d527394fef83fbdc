#pragma once

#include <QByteArray>

// The stored bitmap file of the built-in picture, as embedded in the program.
QByteArray BuiltinPictureFile();
