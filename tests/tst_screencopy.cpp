// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The platform's copy of every output (platform/screencopy.h) against a real
// wlroots compositor: headless sway (tests/with-sway) with two outputs, one
// at scale 2 and one at scale 1.5, each showing a picture of the test's own
// making whose neighbouring device pixels all differ. The truth is grim's
// copy of the same output, read from its PPM file; at scale 2, where swaybg
// draws the centred picture one picture pixel to one device pixel, the
// picture itself is a second truth. At 1.5 sway draws swaybg's buffer
// (made at the whole scale 2) scaled down, so only grim can say which colour
// each device pixel has. The output at 1.5 is then turned and flipped each
// of sway's seven ways, and its copy, turned upright, must again be grim's.
//
// Then what a copy does without a compositor that answers: none at the
// socket, and one that takes the connection and never says a word. (Debian
// 12's sway can neither unplug nor switch off a headless output: `output
// disable` fails to commit, and `dpms off` still copies.)
//
// Under weston, which offers no screen copy, withoutScreencopy() alone: the
// platform picks through the portal there, and a copy says why it cannot.
//
//   with-sway tst_screencopy offered platformCopies copiesEachOutput copiesTurnedOutput outcomes
//   with-xvfb with-weston tst_screencopy withoutScreencopy

#include "platform/platformloader.h"
#include "platform/screencopy.h"
#include "swaysession.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using namespace SwaySession;

// The outputs as the test lays them out, side by side along the top: each
// one's mode in device pixels, its scale, and so its logical place.
using Layout = SwaySession::Output;
const Layout Outputs[] = {
    { "HEADLESS-1", QSize(1280, 800), "2", QRect(0, 0, 640, 400) },
    { "HEADLESS-2", QSize(1200, 900), "1.5", QRect(640, 0, 800, 600) },
};

// The copy takes a few milliseconds; this only bounds a compositor gone wrong.
constexpr auto CaptureLimit = 5000ms;

// The test's picture for an output of `size` device pixels: every pixel's
// red, green and blue from its column and row, so that no two neighbours,
// across or down, are alike, and a copy shifted or scaled by one pixel shows.
QImage Stripes(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 59) & 0xFF, ((x + y) * 101) & 0xFF));
    return picture;
}

// Where `captured` and `truth` first differ, in words; empty where alike.
QString FirstDifference(const CapturedOutput &captured, const QImage &truth)
{
    if (captured.device != truth.size())
        return QStringLiteral("size %1 × %2, truth %3 × %4")
            .arg(captured.device.width())
            .arg(captured.device.height())
            .arg(truth.width())
            .arg(truth.height());
    for (int y = 0; y < truth.height(); ++y)
        for (int x = 0; x < truth.width(); ++x) {
            const ColourWord word = captured.pixel(QPoint(x, y));
            const QRgb expected = truth.pixel(x, y);
            if (ChannelRed(word) != qRed(expected) || ChannelGreen(word) != qGreen(expected)
                || ChannelBlue(word) != qBlue(expected))
                return QStringLiteral("device pixel (%1, %2): copied %3, truth %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(ChannelRed(word), ChannelGreen(word), ChannelBlue(word)).name(),
                        QColor(expected).name());
        }
    return {};
}

// A socket at `path` that takes connections and never accepts one: the
// kernel completes each connection all the same, so a client connects and
// then hears nothing. Closed and removed with the object.
class SilentSocket
{
public:
    explicit SilentSocket(const QString &path)
        : mPath(QFile::encodeName(path))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (mPath.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, mPath.constData(), std::size_t(mPath.size()));
        mFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (mFd >= 0
            && (bind(mFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || listen(mFd, 4) != 0)) {
            close(mFd);
            mFd = -1;
        }
    }
    ~SilentSocket()
    {
        if (mFd >= 0) {
            close(mFd);
            unlink(mPath.constData());
        }
    }
    SilentSocket(const SilentSocket &) = delete;
    SilentSocket &operator=(const SilentSocket &) = delete;

    bool listening() const { return mFd >= 0; }

private:
    QByteArray mPath;
    int mFd = -1;
};

const CapturedOutput *Named(const OutputCaptures &captures, const QString &name)
{
    for (const CapturedOutput &output : captures.outputs)
        if (output.name == name)
            return &output;
    return nullptr;
}

} // namespace

class TestScreencopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void offered();
    void platformCopies();
    void copiesEachOutput_data();
    void copiesEachOutput();
    void copiesTurnedOutput_data();
    void copiesTurnedOutput();
    void outcomes_data();
    void outcomes();
    void withoutScreencopy();

private:
    QTemporaryDir mPictures;
};

void TestScreencopy::initTestCase()
{
    // Under weston there is nothing to lay out.
    if (!qEnvironmentVariableIsSet("SWAYSOCK"))
        return;
    QVERIFY(mPictures.isValid());
    // sway, and swaybg with it, runs as another user, who must read the pictures.
    QVERIFY(QFile::setPermissions(
        mPictures.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    // with-sway starts one headless output; the second is made here.
    QVERIFY(sway({ QStringLiteral("create_output") }));
    for (const Layout &layout : Outputs) {
        const QString name = QString::fromLatin1(layout.name);
        const QString picture = mPictures.filePath(name + QStringLiteral(".png"));
        QVERIFY(Stripes(layout.mode).save(picture));
        QVERIFY(layOut(layout, picture));
    }
    // sway's own account of the layout, as the test asked for it.
    const QString difference = layoutDifference(Outputs);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // swaybg starts and draws in its own time: at scale 2 the picture shows
    // exactly once it is drawn; at 1.5, once grim reads it twice alike and
    // it is not the black that sway shows before.
    QTRY_VERIFY_WITH_TIMEOUT(grim(QStringLiteral("HEADLESS-1")) == Stripes(Outputs[0].mode), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            const QImage first = grim(QStringLiteral("HEADLESS-2"));
            return !first.isNull() && first.pixel(600, 450) != qRgb(0, 0, 0)
                && first == grim(QStringLiteral("HEADLESS-2"));
        }(),
        10000);
}

void TestScreencopy::offered()
{
    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run inside tests/with-sway");
    QVERIFY(ScreencopyOffered(CaptureLimit));
}

void TestScreencopy::platformCopies()
{
    // The program's platform says that it picks on copies here, and makes them.
    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run inside tests/with-sway");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    const std::unique_ptr<Platform> platform = LoadPlatform();
    QCOMPARE(platform->screenPick(), ScreenPick::Captured);
    const OutputCaptures captures = platform->captureOutputs(CaptureLimit);
    QVERIFY2(captures.outcome == OutputCaptures::Outcome::Captured, qPrintable(captures.message));
    QCOMPARE(captures.outputs.size(), std::size(Outputs));
    for (const Layout &layout : Outputs) {
        const CapturedOutput *output = Named(captures, QString::fromLatin1(layout.name));
        QVERIFY2(output, layout.name);
        QCOMPARE(output->logical, layout.logical);
        QCOMPARE(FirstDifference(*output, grim(output->name)), QString());
    }
}

void TestScreencopy::copiesEachOutput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("logical");
    QTest::addColumn<QSize>("device");
    QTest::addColumn<int>("wholeScale");
    QTest::addColumn<bool>("pictureExact");

    QTest::newRow("scale 2") << QStringLiteral("HEADLESS-1") << Outputs[0].logical << Outputs[0].mode << 2 << true;
    // The compositor tells its clients the whole scale above 1.5.
    QTest::newRow("scale 1.5") << QStringLiteral("HEADLESS-2") << Outputs[1].logical << Outputs[1].mode << 2 << false;
}

void TestScreencopy::copiesEachOutput()
{
    QFETCH(QString, name);
    QFETCH(QRect, logical);
    QFETCH(QSize, device);
    QFETCH(int, wholeScale);
    QFETCH(bool, pictureExact);

    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run inside tests/with-sway");
    const OutputCaptures captures = CaptureOutputs(CaptureLimit);
    QVERIFY2(captures.outcome == OutputCaptures::Outcome::Captured, qPrintable(captures.message));
    QVERIFY(captures.message.isEmpty());
    QCOMPARE(captures.outputs.size(), std::size(Outputs));
    const CapturedOutput *output = Named(captures, name);
    QVERIFY(output);
    QCOMPARE(output->logical, logical);
    QCOMPARE(output->device, device);
    QCOMPARE(output->pixels.size(), std::size_t(device.width()) * std::size_t(device.height()));
    QCOMPARE(output->wholeScale, wholeScale);
    QCOMPARE(output->transform, 0);

    const QImage truth = grim(name);
    QVERIFY(!truth.isNull());
    QCOMPARE(FirstDifference(*output, truth), QString());
    if (pictureExact)
        QCOMPARE(FirstDifference(*output, Stripes(device)), QString());
}

void TestScreencopy::copiesTurnedOutput_data()
{
    QTest::addColumn<QString>("transform");
    QTest::addColumn<int>("wlTransform");
    QTest::addColumn<bool>("quarter");

    // sway turns an output clockwise, Wayland counts counter-clockwise: sway's
    // 90 is wl_output's 270.
    QTest::newRow("90") << QStringLiteral("90") << 3 << true;
    QTest::newRow("180") << QStringLiteral("180") << 2 << false;
    QTest::newRow("270") << QStringLiteral("270") << 1 << true;
    QTest::newRow("flipped") << QStringLiteral("flipped") << 4 << false;
    QTest::newRow("flipped-90") << QStringLiteral("flipped-90") << 7 << true;
    QTest::newRow("flipped-180") << QStringLiteral("flipped-180") << 6 << false;
    QTest::newRow("flipped-270") << QStringLiteral("flipped-270") << 5 << true;
}

void TestScreencopy::copiesTurnedOutput()
{
    QFETCH(QString, transform);
    QFETCH(int, wlTransform);
    QFETCH(bool, quarter);

    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run inside tests/with-sway");
    const QString name = QStringLiteral("HEADLESS-2");
    const auto turn = [&](const QString &to) {
        return sway({ QStringLiteral("output"), name, QStringLiteral("transform"), to });
    };
    QVERIFY(turn(transform));
    // The mode stays, turned on the desktop: 1200 × 900 device pixels shown
    // as 900 × 1200, 600 × 800 logical pixels, at a quarter turn.
    const QSize device = quarter ? Outputs[1].mode.transposed() : Outputs[1].mode;
    const QRect logical(
        Outputs[1].logical.topLeft(), quarter ? Outputs[1].logical.size().transposed() : Outputs[1].logical.size());
    // swaybg draws afresh for the turned output in its own time: settled
    // once grim reads the turned size twice alike.
    QImage truth;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            truth = grim(name);
            return truth.size() == device && truth == grim(name);
        }(),
        10000);
    const OutputCaptures captures = CaptureOutputs(CaptureLimit);
    QVERIFY(turn(QStringLiteral("normal")));

    QVERIFY2(captures.outcome == OutputCaptures::Outcome::Captured, qPrintable(captures.message));
    const CapturedOutput *output = Named(captures, name);
    QVERIFY(output);
    QCOMPARE(output->transform, wlTransform);
    QCOMPARE(output->logical, logical);
    QCOMPARE(output->device, device);
    QCOMPARE(FirstDifference(*output, truth), QString());
    // Back as it was for the next row.
    QTRY_VERIFY_WITH_TIMEOUT(grim(name).size() == Outputs[1].mode, 10000);
}

void TestScreencopy::outcomes_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("silentServer");
    QTest::addColumn<OutputCaptures::Outcome>("expected");

    QTest::newRow("no compositor at the socket")
        << QStringLiteral("tintovar-nobody-here") << false << OutputCaptures::Outcome::NoCompositor;
    // A socket that takes the connection and never says a word: the copy
    // gives up at its deadline rather than wait for ever.
    QTest::newRow("compositor that never answers")
        << QStringLiteral("tintovar-silent") << true << OutputCaptures::Outcome::TimedOut;
}

void TestScreencopy::outcomes()
{
    QFETCH(QString, display);
    QFETCH(bool, silentServer);
    QFETCH(OutputCaptures::Outcome, expected);

    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run inside tests/with-sway");
    std::optional<SilentSocket> silent;
    if (silentServer) {
        silent.emplace(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(display));
        QVERIFY(silent->listening());
    }
    const QByteArray compositor = qgetenv("WAYLAND_DISPLAY");
    qputenv("WAYLAND_DISPLAY", display.toUtf8());
    const OutputCaptures captures = CaptureOutputs(300ms);
    const bool offered = ScreencopyOffered(300ms);
    qputenv("WAYLAND_DISPLAY", compositor);

    QCOMPARE(captures.outcome, expected);
    QVERIFY(!captures.message.isEmpty());
    QVERIFY(captures.outputs.empty());
    QVERIFY(!offered);
    // The compositor is unharmed, and the next copy works.
    QCOMPARE(CaptureOutputs(CaptureLimit).outcome, OutputCaptures::Outcome::Captured);
}

void TestScreencopy::withoutScreencopy()
{
    QVERIFY2(!qEnvironmentVariableIsSet("SWAYSOCK"), "run under weston (with-xvfb with-weston), not sway");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QVERIFY(!ScreencopyOffered(CaptureLimit));
    const OutputCaptures captures = CaptureOutputs(CaptureLimit);
    QCOMPARE(captures.outcome, OutputCaptures::Outcome::NoScreencopy);
    QVERIFY(!captures.message.isEmpty());
    QVERIFY(captures.outputs.empty());
    // The portal's path, as on every desktop without it.
    const std::unique_ptr<Platform> platform = LoadPlatform();
    QCOMPARE(platform->screenPick(), ScreenPick::Portal);
    QCOMPARE(platform->captureOutputs(CaptureLimit).outcome, OutputCaptures::Outcome::NoScreencopy);
}

QTEST_MAIN(TestScreencopy)
#include "tst_screencopy.moc"
