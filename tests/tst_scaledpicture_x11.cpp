// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The pixel under the pointer is the pixel drawn there, in a real X server at
// the display scale the test is run at (QT_SCALE_FACTOR; CTest runs it at 1,
// 1.25, 1.5, 1.75, 2, 2.5 and 3): the pointer is moved by the server over
// every device pixel of two whole rows and two whole columns through the
// picture, and the screen is read back from the server. See devicepixels.h
// for the checks; tst_scaledpicture runs them along twice as many lines.
//
// Run through tests/with-xvfb, which gives this test its own server; its
// screen must hold the window at the scale tested (2199 × 1851 at 3).

#include "xdevicepixels.h"

#include <QApplication>
#include <QElapsedTimer>

class TestScaledPictureX11 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lineProbesWhatIsDrawn_data() { DevicePixels::addLines(DevicePixels::Lines::Half); }
    void lineProbesWhatIsDrawn();
};

void TestScaledPictureX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    DevicePixels::startAtRequestedScale();
}

void TestScaledPictureX11::lineProbesWhatIsDrawn()
{
    const DevicePixels::Line line = DevicePixels::fetchLine();
    auto shown = DevicePixels::showCodedForm();
    QVERIFY(shown);
    // The whole window on the screen, or the server has nothing to show.
    const std::optional<QPoint> origin = DevicePixels::windowOrigin(shown->form->winId());
    QVERIFY(origin);
    const qreal ratio = shown->window()->devicePixelRatio();
    const QRect screen(QPoint(0, 0), shown->form->screen()->size() * ratio);
    const QRect window(*origin, shown->form->size() * ratio);
    QVERIFY2(screen.contains(window), "the window does not fit on the X screen");

    DevicePixels::ServerPointer pointer(*shown);
    QElapsedTimer clock;
    clock.start();
    const QString fault = DevicePixels::checkLine(
        *shown, line, [&] { return DevicePixels::serverScreen(*shown); },
        [&](const std::vector<QPoint> &path) { return pointer.move(path); });
    qInfo("%s in %lld ms", qPrintable(line.name()), clock.elapsed());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(shown->errors.isEmpty());
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TestScaledPictureX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledpicture_x11.moc"
