// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The pixel under the pointer is the pixel drawn there, at the display scale
// the test is run at (QT_SCALE_FACTOR; CTest runs it at 1, 1.25, 1.5, 1.75,
// 2, 2.5 and 3): along whole device rows and columns through the picture,
// every device pixel shows a picture pixel sharp, the probe for a pointer over
// it reports that pixel and its colour, and the probe's copy is drawn in the
// lower picture where a whole repaint draws it. See devicepixels.h.
//
// The pointer is sent to the window as the X11 platform sends it: the device
// position divided by the window's scale. The screen is the window's backing
// store, which is what the offscreen platform shows.

#include "devicepixels.h"
#include "offscreenscreen.h"

#include "app/tform1_testaccess.h"

#include <QApplication>
#include <QBackingStore>

class TestScaledPicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lineProbesWhatIsDrawn_data() { DevicePixels::addLines(); }
    void lineProbesWhatIsDrawn();
    void sweepCopiesWhereTheLowerPictureIsDrawn();

private:
    // The backing store as it stands, or once the window has caught up.
    static QImage backingStoreOf(const ShownForm &shown);
    static QImage screenOf(const ShownForm &shown);
};

QImage TestScaledPicture::screenOf(const ShownForm &shown)
{
    QCoreApplication::processEvents();
    return backingStoreOf(shown);
}

QImage TestScaledPicture::backingStoreOf(const ShownForm &shown)
{
    return OffscreenScreen::backingStore(shown);
}

void TestScaledPicture::initTestCase()
{
    DevicePixels::startAtRequestedScale();
}

void TestScaledPicture::lineProbesWhatIsDrawn()
{
    const DevicePixels::Line line = DevicePixels::fetchLine();
    auto shown = DevicePixels::showCodedForm();
    QVERIFY(shown);
    QWindow *window = shown->window();

    const auto readScreen = [&] { return screenOf(*shown); };
    const auto move = [&](const std::vector<QPoint> &path) {
        DevicePixels::ProbeRecorder recorder(*shown);
        std::vector<DevicePixels::Reading> readings;
        const qreal ratio = window->devicePixelRatio();
        for (QPoint device : path) {
            const QPointF local = QPointF(device) / ratio;
            OffscreenScreen::moveTo(window, local);
            // Each move's repaint before the next, as on a screen.
            QCoreApplication::processEvents();
            readings.push_back(recorder.take());
        }
        return readings;
    };
    const QString fault = DevicePixels::checkLine(*shown, line, readScreen, move);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(shown->errors.isEmpty());
}

void TestScaledPicture::sweepCopiesWhereTheLowerPictureIsDrawn()
{
    // The copy sweep draws each copied pixel at once, itself, while it holds
    // the event loop: what it leaves on the screen must be what a repaint of
    // the lower picture draws. Checked after the whole first column and the
    // start of the second; the sweep is then stopped.
    struct Stop
    {
    };
    constexpr int Copied = DevicePixels::Rows + 20;
    auto shown = DevicePixels::showCodedForm();
    QVERIFY(shown);
    QImage swept;
    QImage repainted;
    int pixels = 0;
    TForm1TestAccess::setSweepPace(*shown->form,
        { [&](const Handlers::SweepReady &ready) {
             // Called after a pixel is written and before it is drawn: the
             // screen shows the pixels before it.
             if (++pixels <= Copied) {
                 ready();
                 return;
             }
             // Read as it stands: the event loop would repaint what is pending.
             swept = backingStoreOf(*shown);
             repainted = OffscreenScreen::repainted(*shown);
             throw Stop {};
         },
            {} });
    try {
        shown->form->Button1Click();
        QFAIL("the sweep did not stop");
    } catch (const Stop &) {
    }

    // The last pixel written (column 1, row 20) is only in the repaint.
    const QRgb pending = DevicePixels::codedColour({ 1, Copied - DevicePixels::Rows }) & 0xFFFFFF;
    const qreal ratio = shown->window()->devicePixelRatio();
    const QRect lower
        = QRect(TargetPlace.topLeft() * ratio, TargetPlace.size() * ratio).adjusted(-2, -2, 2, 2) & repainted.rect();
    const QString fault
        = OffscreenScreen::redrawFault(swept, repainted, lower, [&](QRgb should) { return should == pending; });
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("the lower picture during the sweep: ") + fault));
    int copies = 0;
    for (int y = lower.top(); y <= lower.bottom(); ++y)
        for (int x = lower.left(); x <= lower.right(); ++x)
            copies += rgbAt(repainted, { x, y }) != pending && DevicePixels::codedPixel(rgbAt(repainted, { x, y })) ? 1
                                                                                                                    : 0;
    // The copies cover about ratio² device pixels each.
    QVERIFY2(std::abs(copies - Copied * ratio * ratio) < Copied * ratio,
        qPrintable(QStringLiteral("%1 device pixels of copies for %2 pixels").arg(copies).arg(Copied)));
}

QTEST_MAIN(TestScaledPicture)
#include "tst_scaledpicture.moc"
