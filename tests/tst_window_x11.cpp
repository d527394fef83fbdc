// The real program in a real X server: it opens its window with its caption,
// draws the built-in picture one to one at (10, 0) of the client area, and
// the probe sees the pointer as the picture's capture rules say, with real
// pointer events sent through the server (xdotool). What the probe did is
// read back from the screen: every probed pixel is copied into the lower
// picture area at (240 + x, 322 + y).
//
// Run through tests/with-xvfb, which gives this test its own server; the
// program is found through TINTOVAR_EXECUTABLE.

#include "builtinpicture.h"
#include "sourcesurface.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace {

constexpr QPoint PictureOrigin(10, 0);
constexpr QPoint TargetOrigin(240, 322);
constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Black = 0x000000;

QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QRgb rgbOf(ColourWord c)
{
    return static_cast<QRgb>(ChannelRed(c) << 16 | ChannelGreen(c) << 8 | ChannelBlue(c));
}

} // namespace

class TestWindowX11 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windowAppearsWithCaption();
    void pictureDrawnOneToOne();
    void leftDragLeavesTheWindowAndStillProbes();
    void rightPressDoesNotCapture();
    void leftPressElsewhereBlocksThePicture();

private:
    // Pointer actions at points relative to the client area.
    void moveTo(QPoint client) const;
    void button(const char *action, int number) const;
    QRgb screenPixel(QPoint client) const;
    // Waits until the screen shows `expected` at `client`, keeping a
    // screenshot of the window when it never does.
    bool waitForPixel(QPoint client, QRgb expected) const;
    QRgb sourceRgb(QPoint picture) const { return rgbOf(mSource.ReadPixel(picture.x(), picture.y())); }

    QProcess mProgram;
    QString mWindowId;
    QPoint mOrigin; // the client area's top-left on the screen
    SourceSurface mSource { BuiltinPictureFile() };
};

void TestWindowX11::initTestCase()
{
    const QString program = qEnvironmentVariable("TINTOVAR_EXECUTABLE");
    QVERIFY2(!program.isEmpty(), "TINTOVAR_EXECUTABLE names the program under test");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    mProgram.setProcessEnvironment(environment);
    mProgram.setProcessChannelMode(QProcess::ForwardedChannels);
    mProgram.start(program, {});
    QVERIFY(mProgram.waitForStarted());

    // The program shows exactly one window with this caption.
    mWindowId = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--name"), QStringLiteral("^Tintovar By Quellor") });
    QVERIFY2(!mWindowId.isEmpty(), "no window with the program's caption appeared");
    QVERIFY(!mWindowId.contains(u'\n'));

    const QStringList geometry
        = xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), mWindowId }).split(u'\n');
    for (const QString &line : geometry) {
        if (line.startsWith(u"X="))
            mOrigin.setX(line.mid(2).toInt());
        else if (line.startsWith(u"Y="))
            mOrigin.setY(line.mid(2).toInt());
    }
}

void TestWindowX11::cleanupTestCase()
{
    if (mProgram.state() != QProcess::NotRunning) {
        mProgram.terminate();
        if (!mProgram.waitForFinished(10000))
            mProgram.kill();
    }
}

void TestWindowX11::moveTo(QPoint client) const
{
    const QPoint at = mOrigin + client;
    xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) });
}

void TestWindowX11::button(const char *action, int number) const
{
    xdotool({ QString::fromLatin1(action), QString::number(number) });
}

QRgb TestWindowX11::screenPixel(QPoint client) const
{
    const QImage shot
        = QGuiApplication::primaryScreen()->grabWindow(mWindowId.toULongLong(), client.x(), client.y(), 1, 1).toImage();
    return shot.isNull() ? 0xFF000000 : (shot.pixel(0, 0) & 0xFFFFFF);
}

bool TestWindowX11::waitForPixel(QPoint client, QRgb expected) const
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (screenPixel(client) == expected)
            return true;
        QTest::qWait(50);
    }
    const QString saved = QDir::temp().filePath(
        QStringLiteral("tintovar-x11-%1.png").arg(QString::fromLatin1(QTest::currentTestFunction())));
    QGuiApplication::primaryScreen()->grabWindow(mWindowId.toULongLong()).save(saved);
    qWarning("screen pixel (%d, %d) is %06x, expected %06x; screenshot kept in %s", client.x(), client.y(),
        screenPixel(client), expected, qPrintable(saved));
    return false;
}

void TestWindowX11::windowAppearsWithCaption()
{
    QCOMPARE(xdotool({ QStringLiteral("getwindowname"), mWindowId }),
        QStringLiteral("Tintovar By Quellor https://tintovar.example/"));
    const QString geometry = xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), mWindowId });
    QVERIFY(geometry.contains(QStringLiteral("WIDTH=733")));
    QVERIFY(geometry.contains(QStringLiteral("HEIGHT=617")));
    // Centred on the 1280 × 1024 screen (no window manager, so no frame).
    QCOMPARE(mOrigin, QPoint((1280 - 733) / 2, (1024 - 617) / 2));
}

void TestWindowX11::pictureDrawnOneToOne()
{
    QImage shot;
    bool matches = false;
    // The picture is painted once the window is mapped; give it a moment.
    for (int attempt = 0; attempt < 50 && !matches; ++attempt) {
        shot = QGuiApplication::primaryScreen()
                   ->grabWindow(mWindowId.toULongLong(), PictureOrigin.x(), PictureOrigin.y(), 448, 226)
                   .toImage();
        matches = shot.size() == QSize(448, 226);
        for (int y = 0; matches && y < 226; ++y)
            for (int x = 0; matches && x < 448; ++x)
                matches = (shot.pixel(x, y) & 0xFFFFFF) == sourceRgb({ x, y });
        if (!matches)
            QTest::qWait(100);
    }
    if (!matches) {
        const QString saved = QDir::temp().filePath(QStringLiteral("tintovar-x11-picture.png"));
        shot.save(saved);
        QFAIL(qPrintable(QStringLiteral("screen pixels differ from the picture; screenshot kept in ") + saved));
    }
    // Nothing probed yet: the lower area shows the window's background, not white.
    QVERIFY(screenPixel(TargetOrigin + QPoint(200, 200)) != White);
}

void TestWindowX11::leftDragLeavesTheWindowAndStillProbes()
{
    const QPoint start(20, 20);
    moveTo(PictureOrigin + start);
    QVERIFY(waitForPixel(TargetOrigin + start, sourceRgb(start)));

    button("mousedown", 1);
    // Out of the window to its left, then back in below the picture: the
    // capture holds, and the point below the picture has no pixel: black.
    moveTo({ -30, 100 });
    const QPoint below(150, 260);
    moveTo(PictureOrigin + below);
    QVERIFY(waitForPixel(TargetOrigin + below, Black));
    button("mouseup", 1);
}

void TestWindowX11::rightPressDoesNotCapture()
{
    const QPoint start(30, 34);
    moveTo(PictureOrigin + start);
    button("mousedown", 3);
    const QPoint below(160, 262);
    moveTo(PictureOrigin + below); // off the picture: not the picture's
    const QPoint back(31, 34);
    moveTo(PictureOrigin + back); // over it again: the picture's
    QVERIFY(waitForPixel(TargetOrigin + back, sourceRgb(back)));
    QCOMPARE(screenPixel(TargetOrigin + below), White);
    button("mouseup", 3);
}

void TestWindowX11::leftPressElsewhereBlocksThePicture()
{
    moveTo({ 300, 260 }); // the window's background
    button("mousedown", 1);
    const QPoint blocked(60, 100);
    QVERIFY(sourceRgb(blocked) != White);
    moveTo(PictureOrigin + blocked);
    button("mouseup", 1);
    const QPoint after(62, 101);
    moveTo(PictureOrigin + after);
    QVERIFY(waitForPixel(TargetOrigin + after, sourceRgb(after)));
    QCOMPARE(screenPixel(TargetOrigin + blocked), White);
}

QTEST_MAIN(TestWindowX11)
#include "tst_window_x11.moc"
