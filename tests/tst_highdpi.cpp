// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The main window on a screen of twice the usual density (QT_SCALE_FACTOR=2,
// set by this test itself): the picture stays sharp, each of its pixels an
// exact 2 × 2 block of device pixels; every control is painted at twice its
// logical place and size; and a pointer anywhere inside a picture pixel's
// block, fractions of a logical pixel included, probes that picture pixel.

#include "offscreenscreen.h"
#include "shownform.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

namespace {

constexpr int Scale = 2;

// The window as it appears on the screen, in device pixels.
QImage deviceImage(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the device pixels of logical pixel `logical` all have `colour`;
// if not, says which one differs in `why`.
bool blockIs(const QImage &image, QPoint logical, QRgb colour, QString *why)
{
    for (int dy = 0; dy < Scale; ++dy) {
        for (int dx = 0; dx < Scale; ++dx) {
            const QPoint device(logical.x() * Scale + dx, logical.y() * Scale + dy);
            const QRgb seen = rgbAt(image, device);
            if (seen != colour) {
                *why = QStringLiteral("device pixel (%1, %2) of logical (%3, %4) is %5, expected %6")
                           .arg(device.x())
                           .arg(device.y())
                           .arg(logical.x())
                           .arg(logical.y())
                           .arg(uint(seen), 6, 16, QChar(u'0'))
                           .arg(uint(colour), 6, 16, QChar(u'0'));
                return false;
            }
        }
    }
    return true;
}

} // namespace

class TestHighDpi : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pictureIsSharp();
    void controlsKeepTheirPlaces();
    void pointerProbesThePixelItIsIn_data();
    void pointerProbesThePixelItIsIn();

private:
    // A move to a logical point with fractions, as a platform reports a
    // pointer over one device pixel of a scaled screen.
    void moveTo(const ShownForm &shown, QPointF picturePoint);
};

void TestHighDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), qreal(Scale));
    // A blinking text cursor would make two grabs of the focused field differ.
    QApplication::setCursorFlashTime(0);
}

void TestHighDpi::pictureIsSharp()
{
    const QImage image = deviceImage(shown->form.get());
    QCOMPARE(image.size(), WindowSize * Scale);

    QString why;
    for (int y = 0; y < PictureSize.height(); ++y)
        for (int x = 0; x < PictureSize.width(); ++x)
            if (!blockIs(image, PictureOrigin + QPoint(x, y), sourceRgb({ x, y }), &why))
                QFAIL(qPrintable(QStringLiteral("picture pixel (%1, %2): ").arg(x).arg(y) + why));
}

void TestHighDpi::controlsKeepTheirPlaces()
{
    // A probe first, so that the lower picture shows something of its own.
    shown->moveTo({ 62, 101 });
    const QImage window = deviceImage(shown->form.get());

    const QList<QWidget *> controls = shown->form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QVERIFY(!controls.isEmpty());
    for (QWidget *control : controls) {
        // What the control paints, at the density of the screen...
        const QImage own = deviceImage(control);
        QCOMPARE(own.size(), control->size() * Scale);
        // ...is what the window shows at twice the control's logical geometry.
        const QRect device(control->pos() * Scale, control->size() * Scale);
        QVERIFY2(window.copy(device) == own,
            qPrintable(control->objectName() + QStringLiteral(" is not drawn at twice its logical geometry")));
    }
}

void TestHighDpi::pointerProbesThePixelItIsIn_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPointF>("within"); // where in the pixel, in logical units

    // A point inside the last device pixel of a picture pixel's 2 × 2 block,
    // off the device grid (a quarter of a device pixel in): the pointer's
    // fraction is dropped, not rounded to the next picture pixel. Each device
    // pixel's own corner, at a whole or a half logical pixel, is probed along
    // whole rows and columns through these pixels by tst_scaledpicture_x2.
    const QList<QPoint> pixels { { 0, 0 }, { 62, 101 }, { 195, 170 }, { 447, 225 } };
    for (QPoint pixel : pixels)
        QTest::addRow("(%d, %d) + (0.75, 0.75)", pixel.x(), pixel.y()) << pixel << QPointF(0.75, 0.75);
}

void TestHighDpi::pointerProbesThePixelItIsIn()
{
    QFETCH(QPoint, pixel);
    QFETCH(QPointF, within);

    moveTo(*shown, QPointF(pixel) + within);

    QCOMPARE(shown->text("Edit1"), QString::number(pixel.x()));
    QCOMPARE(shown->text("Edit2"), QString::number(pixel.y()));
    const ColourWord colour = sourcePixel(pixel.x(), pixel.y());
    QCOMPARE(shown->text("Edit3"), QString::number(colour));
    QVERIFY(shown->errors.isEmpty());

    // The copy in the lower picture is as sharp as the picture.
    const QImage image = deviceImage(shown->form.get());
    QString why;
    QVERIFY2(blockIs(image, TargetOrigin + pixel, rgbOf(colour), &why), qPrintable(why));
    const QPoint neighbour = pixel + QPoint(pixel.x() > 0 ? -1 : 1, 0);
    QVERIFY2(blockIs(image, TargetOrigin + neighbour, White, &why), qPrintable(why));
}

void TestHighDpi::moveTo(const ShownForm &shown, QPointF picturePoint)
{
    QWindow *window = shown.window();
    const QPointF local = QPointF(PictureOrigin) + picturePoint;
    OffscreenScreen::moveTo(window, local);
}

int main(int argc, char *argv[])
{
    // The screen this test is about, whatever the caller's environment says.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdpi.moc"
