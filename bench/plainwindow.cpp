// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// A plain Qt Widgets window to measure the program's start against
// (bench/startup-times): the main window's 21 controls as its form defines
// them (kind, place, size, font, text), the picture read from its bitmap
// file with QImage, and nothing else of the program: no handlers, no checks
// before Qt starts, no placement of its own.
//
//   plainwindow [picture.bmp]   the picture in the source tree unless named
//
// With TINTOVAR_SPAWNED_NS set (bench/startup-times --steps), it prints the
// milestones of its start as the bench's --startup-steps does, and ends once
// its first frame is on screen.

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <type_traits>

namespace {

// A milestone, as "name milliseconds" from TINTOVAR_SPAWNED_NS (CLOCK_MONOTONIC,
// as steady_clock reads it), when that is set.
void mark(const char *name)
{
    static const long long spawned = qEnvironmentVariable("TINTOVAR_SPAWNED_NS").toLongLong();
    if (spawned == 0)
        return;
    const auto now
        = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
    std::printf("%s %.6f\n", name, static_cast<double>(now.count() - spawned) / 1e6);
    std::fflush(stdout);
}

class FirstFrame : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !mSeen) {
            mSeen = true;
            mark("first_paint");
            QTimer::singleShot(0, qApp, [] {
                mark("first_frame");
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool mSeen = false;
};

struct Place
{
    int x, y, width, height;
};

template <typename Control> Control *put(QWidget *window, Place place, const QString &text = {})
{
    auto *control = new Control(window);
    control->setGeometry(place.x, place.y, place.width, place.height);
    if constexpr (!std::is_same_v<Control, QPlainTextEdit>)
        if (!text.isEmpty())
            control->setText(text);
    return control;
}

} // namespace

int main(int argc, char **argv)
{
    mark("main");
    QApplication application(argc, argv);
    mark("qapplication");
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TINTOVAR_PICTURE_FILE);
    const QImage picture(file);
    if (picture.isNull())
        qFatal("cannot read the picture %s", qPrintable(file));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain reference window"));
    window.setFixedSize(733, 617);
    window.setFont(QFont(QStringLiteral("Tahoma"), 8));
    QFont large(QStringLiteral("MS Sans Serif"), 14);
    large.setBold(true);

    put<QLabel>(&window, { 10, 0, 448, 226 })->setPixmap(QPixmap::fromImage(picture));
    QImage blank(449, 295, QImage::Format_RGB32);
    blank.fill(Qt::white);
    put<QLabel>(&window, { 240, 322, 449, 295 })->setPixmap(QPixmap::fromImage(blank));
    put<QLabel>(&window, { 474, 84, 98, 24 }, QStringLiteral("Flag Color"))->setFont(large);
    put<QLabel>(&window, { 574, 38, 28, 24 }, QStringLiteral("X :"))->setFont(large);
    put<QLabel>(&window, { 576, 78, 26, 24 }, QStringLiteral("Y :"))->setFont(large);
    put<QLabel>(&window, { 491, 111, 113, 24 }, QStringLiteral("Color RGN :"))->setFont(large);
    put<QLabel>(&window, { 472, 234, 20, 13 }, QStringLiteral("RED"));
    put<QLabel>(&window, { 464, 258, 33, 13 }, QStringLiteral("GREEN"));
    put<QLabel>(&window, { 472, 282, 24, 13 }, QStringLiteral("BLUE"));
    put<QLineEdit>(&window, { 612, 34, 121, 32 }, QStringLiteral("10"))->setFont(large);
    put<QLineEdit>(&window, { 612, 70, 121, 32 }, QStringLiteral("10"))->setFont(large);
    put<QLineEdit>(&window, { 613, 105, 120, 32 }, QStringLiteral("100"))->setFont(large);
    auto *memo = put<QPlainTextEdit>(&window, { 0, 330, 219, 217 });
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    put<QPushButton>(&window, { 466, 0, 75, 25 }, QStringLiteral("Copy-Image"));
    put<QLineEdit>(&window, { 504, 226, 80, 21 }, QStringLiteral("Edit8"));
    put<QLineEdit>(&window, { 504, 250, 80, 21 }, QStringLiteral("Edit9"));
    put<QLineEdit>(&window, { 504, 274, 80, 21 }, QStringLiteral("Edit10"));
    put<QLineEdit>(&window, { 648, 144, 50, 21 }, QStringLiteral("Edit4"));
    put<QLineEdit>(&window, { 648, 166, 50, 21 }, QStringLiteral("Edit5"));
    put<QLineEdit>(&window, { 648, 188, 50, 21 }, QStringLiteral("Edit6"));
    put<QLineEdit>(&window, { 648, 210, 50, 21 }, QStringLiteral("Edit7"));

    mark("window_made");
    FirstFrame firstFrame;
    if (qEnvironmentVariableIsSet("TINTOVAR_SPAWNED_NS"))
        window.installEventFilter(&firstFrame);
    window.show();
    mark("show_returned");
    return QApplication::exec();
}
