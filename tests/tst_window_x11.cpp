// The real program in a real X server: it opens its window with its caption
// and draws the built-in picture one to one at (10, 0) of the client area.
//
// Run through tests/with-xvfb, which gives this test its own server; the
// program is found through TINTOVAR_EXECUTABLE.

#include "builtinpicture.h"
#include "sourcesurface.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace {

QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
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

private:
    QProcess mProgram;
    QString mWindowId;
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
}

void TestWindowX11::cleanupTestCase()
{
    if (mProgram.state() != QProcess::NotRunning) {
        mProgram.terminate();
        if (!mProgram.waitForFinished(10000))
            mProgram.kill();
    }
}

void TestWindowX11::windowAppearsWithCaption()
{
    QCOMPARE(xdotool({ QStringLiteral("getwindowname"), mWindowId }),
        QStringLiteral("Tintovar By Quellor https://tintovar.example/"));
    const QString geometry = xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), mWindowId });
    QVERIFY(geometry.contains(QStringLiteral("WIDTH=733")));
    QVERIFY(geometry.contains(QStringLiteral("HEIGHT=617")));
    // Centred on the 1280 × 1024 screen (no window manager, so no frame).
    QVERIFY2(
        geometry.contains(QStringLiteral("X=273")) && geometry.contains(QStringLiteral("Y=203")), qPrintable(geometry));
}

void TestWindowX11::pictureDrawnOneToOne()
{
    const SourceSurface source(BuiltinPictureFile());
    QScreen *screen = QGuiApplication::primaryScreen();
    // The picture is painted once the window is mapped; give it a moment.
    QImage shot;
    bool matches = false;
    for (int attempt = 0; attempt < 50 && !matches; ++attempt) {
        shot = screen->grabWindow(mWindowId.toULongLong(), 10, 0, 448, 226).toImage();
        matches = shot.size() == QSize(448, 226);
        for (int y = 0; matches && y < 226; ++y)
            for (int x = 0; matches && x < 448; ++x) {
                const QRgb rgb = shot.pixel(x, y);
                matches = MakeColourWord(qRed(rgb), qGreen(rgb), qBlue(rgb)) == source.ReadPixel(x, y);
            }
        if (!matches)
            QTest::qWait(100);
    }
    if (!matches) {
        const QString saved = QDir::temp().filePath(QStringLiteral("tintovar-window-x11-failure.png"));
        shot.save(saved);
        QFAIL(qPrintable(QStringLiteral("screen pixels differ from the picture; screenshot kept in ") + saved));
    }
}

QTEST_MAIN(TestWindowX11)
#include "tst_window_x11.moc"
