// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "app/tform1.h"
#include "platform/platformloader.h"
#include "platform/startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const std::optional<std::string> reason = CannotOpenDisplay(argc, argv)) {
        std::fprintf(stderr, "tintovar: %s\n", reason->c_str());
        return 1;
    }
    QApplication application(argc, argv);
    // What the program asks of the window system, chosen once from what Qt
    // now runs on, and outliving the window.
    const std::unique_ptr<Platform> platform = LoadPlatform();
    // Under Wayland the window carries this as its app id, which is how the
    // desktop finds the installed desktop entry, and so the name and icon, for
    // it. (Under X11 the desktop goes by WM_CLASS, "tintovar", which the
    // entry names as its StartupWMClass.)
    QGuiApplication::setDesktopFileName(QStringLiteral(TINTOVAR_APP_ID));
    TForm1 Form1(*platform);
    Form1.show();
    return QApplication::exec();
}
