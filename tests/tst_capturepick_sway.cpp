// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Picking a colour from the screen in the real program on a wlroots desktop
// that offers screen copy: headless sway (tests/with-sway) with two outputs
// side by side, one at scale 2 and one at 1.5, each showing a background of
// the test's own making, one device pixel to one device pixel: vertical and
// horizontal stripes one device pixel wide, no two neighbours alike, and
// small squares, different on each output. There the program copies every
// output when a pick starts and shows each copy in a fullscreen window of its
// own on its output; the test's virtual pointer and keyboard
// (tests/virtualpointer.c) drive the pick, and the colour field, read as a
// screen reader reads it (AT-SPI), says what was taken.
//
// The truth comes from outside the program: grim's copy of each output,
// taken just before each pick with the pointer where it rests when the pick
// starts (headless sway draws the pointer into what is copied), read at the
// device pixel the test works out for the pointer's place, and the test's
// own means in linear light over grim's pixels. Where the windows of the pick
// stand, and that they are gone after it, sway's own tree says too.
//
//   with-sway with-atspi tst_capturepick_sway

#include "atspiclient.h"
#include "swaysession.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace {

using namespace SwaySession;

// The outputs as the test lays them out, side by side along the top: each
// one's mode in device pixels, its scale and so its logical place. sway tells
// its clients the whole scale 2 for both; only the sizes say 1.5.
const Output Outputs[] = {
    { "HEADLESS-1", QSize(1280, 800), "2", QRect(0, 0, 640, 400) },
    { "HEADLESS-2", QSize(1920, 1440), "1.5", QRect(640, 0, 1280, 960) },
};
// The box of both, which the virtual pointer's absolute moves span.
const QSize LayoutSize(1920, 960);

// The program's main window stands floating in the bottom-right corner of
// the second output, without sway's frame (a floating window has a title bar
// of sway's otherwise), clear of every point the test picks; the pointer
// rests over it between picks.
constexpr QSize WindowRoom(740, 620);
// Over the colour field's text, and over the bare bottom-left corner of the
// window, where the pointer changes nothing (over the picture it would write
// the colour under it into the colour field), in the client area's logical
// pixels.
constexpr QPoint ColourFieldPoint(650, 121);
constexpr QPoint RestPoint(20, 595);

const QString CaptureTitle = QStringLiteral("Pick a colour: ");
const QString MagnifierName = QStringLiteral("Screen magnifier");

// The test's background in device pixels of output `output`: a third of its
// height of vertical stripes (the colour by column), a third of horizontal
// ones (by row), then squares of 6 × 6 pixels. Each channel steps by an odd
// number, so no two neighbouring stripes are alike, and by the output, so
// the same pixel of the two outputs differs.
QRgb Background(int output, int x, int y)
{
    const int height = Outputs[output].mode.height();
    const int k = output + 1;
    if (y < height / 3)
        return qRgb((x * 71 + 13 + 90 * k) & 0xFF, (x * 151 + 99) & 0xFF, (x * 29 + 200 + 40 * k) & 0xFF);
    if (y < 2 * height / 3)
        return qRgb((y * 43 + 7) & 0xFF, (y * 97 + 31 + 70 * k) & 0xFF, (y * 181 + 5 + 20 * k) & 0xFF);
    const int i = x / 6, j = y / 6;
    return qRgb((i * 53 + j * 17 + 60 * k) & 0xFF, (i * 11 + j * 89) & 0xFF, (i * 131 + j * 7 + 30 * k) & 0xFF);
}

// The picture swaybg is given for `output`, shown centred. swaybg draws at
// the whole scale sway tells it, 2, in a buffer of twice the logical size;
// at 2 that is the output's own pixels. At 1.5 sway scales that buffer down
// by 3/4 with nearest sampling, device pixel d taking buffer pixel
// floor((d + 1/2) × 4/3 − ε): buffer pixel b is given the colour of the
// device pixel that takes it, floor((3b + 1) / 4), so that the output shows
// the stripes exactly, one device pixel wide (grim says whether it does).
QImage Picture(int output)
{
    const QSize buffer = Outputs[output].logical.size() * 2;
    const QSize device = Outputs[output].mode;
    // Buffer pixel b to the device pixel that shows it.
    const auto shownAt = [&](int b) { return buffer == device ? b : (b * 3 + 1) / 4; };
    QImage picture(buffer, QImage::Format_RGB32);
    for (int b = 0; b < buffer.height(); ++b) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(b));
        for (int a = 0; a < buffer.width(); ++a)
            line[a] = Background(output, shownAt(a), shownAt(b));
    }
    return picture;
}

std::optional<QJsonObject> swayTree()
{
    const auto tree
        = run(QStringLiteral("swaymsg"), { QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree") });
    if (!tree)
        return std::nullopt;
    return QJsonDocument::fromJson(*tree).object();
}

// grim's copy of one output, in its device pixels.
QImage grim(int output)
{
    return SwaySession::grim(QString::fromLatin1(Outputs[output].name));
}

// Saves grim's copies of both outputs in the temporary folder, named for
// the running test, its row and `what`; returns where, in words.
QString keepScreens(const QString &what)
{
    QString name = QStringLiteral("tintovar-capturepick-%1").arg(QString::fromLatin1(QTest::currentTestFunction()));
    if (const char *tag = QTest::currentDataTag())
        name += u'-' + QString::fromLatin1(tag);
    name += u'-' + what;
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != u'-')
            c = u'_';
    QStringList saved;
    for (int i = 0; i < 2; ++i) {
        const QString file
            = QDir::temp().filePath(QStringLiteral("%1-%2.png").arg(name, QString::fromLatin1(Outputs[i].name)));
        if (grim(i).save(file))
            saved.append(file);
    }
    return QStringLiteral("screens kept in ") + saved.join(QStringLiteral(" and "));
}

// Whether grim shows `output` as the test's background, exactly, but for
// `covered`, in the layout's logical pixels (the program's window).
bool showsBackground(int output, QRect covered = {})
{
    const QImage shown = grim(output);
    const Output &layout = Outputs[output];
    if (shown.size() != layout.mode)
        return false;
    // `covered` in the output's device pixels, rounded outwards.
    const QRect local = covered.translated(-layout.logical.topLeft());
    const QRect hidden(QPoint(local.left() * layout.mode.width() / layout.logical.width(),
                           local.top() * layout.mode.height() / layout.logical.height()),
        QPoint((local.right() + 1) * layout.mode.width() / layout.logical.width(),
            (local.bottom() + 1) * layout.mode.height() / layout.logical.height()));
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!(covered.isValid() && hidden.contains(x, y))
                && (shown.pixel(x, y) & 0xFFFFFF) != (Background(output, x, y) & 0xFFFFFF))
                return false;
    return true;
}

// A view of sway's tree: a window's title, its output, whether it is
// fullscreen and its place in the layout's logical pixels.
struct SwayView
{
    QString title;
    QString output;
    bool fullscreen = false;
    QRect rect;
};

void collectViews(const QJsonObject &node, qint64 pid, const QString &output, QList<SwayView> &views)
{
    const QString type = node.value(QLatin1String("type")).toString();
    const QString here = type == u"output" ? node.value(QLatin1String("name")).toString() : output;
    if (node.value(QLatin1String("pid")).toInteger() == pid) {
        const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
        const QJsonObject inner = node.value(QLatin1String("window_rect")).toObject();
        views.append({ node.value(QLatin1String("name")).toString(), here,
            node.value(QLatin1String("fullscreen_mode")).toInt() != 0,
            QRect(rect.value(QLatin1String("x")).toInt() + inner.value(QLatin1String("x")).toInt(),
                rect.value(QLatin1String("y")).toInt() + inner.value(QLatin1String("y")).toInt(),
                inner.value(QLatin1String("width")).toInt(), inner.value(QLatin1String("height")).toInt()) });
    }
    for (const char *children : { "nodes", "floating_nodes" })
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            collectViews(child.toObject(), pid, here, views);
}

QList<SwayView> viewsOf(qint64 pid)
{
    QList<SwayView> views;
    if (const auto tree = swayTree())
        collectViews(*tree, pid, {}, views);
    return views;
}

// sRGB's curve, both ways, on values from 0 to 1.
double Linear(int encoded)
{
    const double c = encoded / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Encoded(double linear)
{
    return 255.0 * (linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

// The colour as the colour field writes it: 0x00BBGGRR in decimal.
QString ColourNumber(QRgb colour)
{
    return QString::number(qBlue(colour) << 16 | qGreen(colour) << 8 | qRed(colour));
}
QString Hex(QRgb colour)
{
    return QString::asprintf("#%02X%02X%02X", qRed(colour), qGreen(colour), qBlue(colour));
}

// A place of the pointer along one axis of the layout, in logical pixels,
// as a fraction, for the virtual pointer's "move N/D".
struct Fraction
{
    qint64 numerator;
    qint64 denominator;
    QByteArray text() const { return QByteArray::number(numerator) + '/' + QByteArray::number(denominator); }
};

// The middle of device pixel `d` of an output at `origin` with `device`
// pixels over `logical` logical ones: origin + (d + 1/2) × logical / device.
Fraction Middle(int origin, int d, int device, int logical)
{
    qint64 numerator = qint64(origin) * 2 * device + qint64(2 * d + 1) * logical;
    qint64 denominator = qint64(2) * device;
    const qint64 common = std::gcd(numerator, denominator);
    return { numerator / common, denominator / common };
}

// The device pixel under the pointer at `at` along one axis: its offset into
// the output times device over logical size, floored; and with the offset
// first floored to a whole logical pixel, the pixel a pick that read
// logical pixels would take.
int DevicePixel(Fraction at, int origin, int device, int logical)
{
    return int((at.numerator - qint64(origin) * at.denominator) * device / (at.denominator * logical));
}
int LogicalPixelsDevicePixel(Fraction at, int origin, int device, int logical)
{
    const qint64 whole = (at.numerator - qint64(origin) * at.denominator) / at.denominator;
    return int(whole * device / logical);
}

// A device pixel of one output.
struct Spot
{
    int output = 0;
    QPoint device;
};

// The sampled square of side `side` around `hotspot`, the pixels of it on
// the output, in `truth`: their mean in linear light, encoded and rounded;
// and how far the closest of its three unrounded channels lies from a tie of
// the rounding (a square that close to one would let the last bit of the
// program's arithmetic decide).
struct Mean
{
    QRgb colour;
    double margin;
};
Mean LinearMean(const QImage &truth, QPoint hotspot, int side)
{
    double sums[3] = {};
    int count = 0;
    for (int y = hotspot.y() - side / 2; y <= hotspot.y() + side / 2; ++y)
        for (int x = hotspot.x() - side / 2; x <= hotspot.x() + side / 2; ++x) {
            if (!truth.rect().contains(x, y))
                continue;
            const QRgb pixel = truth.pixel(x, y);
            sums[0] += Linear(qRed(pixel));
            sums[1] += Linear(qGreen(pixel));
            sums[2] += Linear(qBlue(pixel));
            ++count;
        }
    int channels[3];
    double margin = 1;
    for (int c = 0; c < 3; ++c) {
        const double value = Encoded(sums[c] / count);
        channels[c] = int(std::lround(value));
        margin = std::min(margin, std::abs(value - std::floor(value) - 0.5));
    }
    return { qRgb(channels[0], channels[1], channels[2]), margin };
}

// The plain mean of the encoded values of the same square, rounded: what a
// mean that forgot sRGB's curve would take.
QRgb EncodedMean(const QImage &truth, QPoint hotspot, int side)
{
    int sums[3] = {};
    int count = 0;
    for (int y = hotspot.y() - side / 2; y <= hotspot.y() + side / 2; ++y)
        for (int x = hotspot.x() - side / 2; x <= hotspot.x() + side / 2; ++x) {
            if (!truth.rect().contains(x, y))
                continue;
            const QRgb pixel = truth.pixel(x, y);
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
            ++count;
        }
    return qRgb(int(std::lround(double(sums[0]) / count)), int(std::lround(double(sums[1]) / count)),
        int(std::lround(double(sums[2]) / count)));
}

// The side of the sampled square the magnifier's second line names.
std::optional<int> SideFrom(const QString &line)
{
    if (line == u"1 pixel")
        return 1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d+) × (\\d+) average$")).match(line);
    if (!match.hasMatch() || match.captured(1) != match.captured(2))
        return std::nullopt;
    return match.captured(1).toInt();
}

// How the pointer comes to a spot: from a few device pixels away on the
// same output, so that the program last hears of it in a motion over that
// output's window; or straight from the other output, so that it last hears
// of it as the pointer entering that window.
enum class Approach { Within, FromTheOtherOutput };

// Asks `holds` every 20 ms until it is true or `timeoutMs` has passed: the
// program, sway and swaybg answer within a fraction of that.
template <typename Condition> bool waitUntil(Condition holds, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (holds())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
}

} // namespace

Q_DECLARE_METATYPE(Spot)
Q_DECLARE_METATYPE(Approach)

class TestCapturePickSway : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void picksByClick_data();
    void picksByClick();
    void picksByKeys_data();
    void picksByKeys();
    void averages_data();
    void averages();
    void endsWithNothing_data();
    void endsWithNothing();

private:
    enum class Start { Shortcut, Menu };

    bool tell(const QByteArray &command);
    bool moveTo(const Spot &spot, Approach approach = Approach::Within);
    bool moveToLayout(QPoint at);
    bool moveExactly(const Spot &spot);
    // Moves the pointer over each output in turn until the program's
    // magnifier shows the spot under it: the pick's windows are in place.
    void settle();
    // The pointer's place for `spot` and the device pixel the test works
    // out under it.
    static std::pair<Fraction, Fraction> pointerFor(const Spot &spot);
    static QPoint hotspotFor(const Spot &spot);

    // Starts a pick with the pointer at its resting place, grim's truths
    // taken just before; checks the windows of the pick are up, one on each
    // output.
    void startPick(Start how = Start::Shortcut);
    // The names of the program's windows on the accessibility bus that are
    // the pick's.
    QStringList captureWindows() const;
    // The one magnifier that shows, as its lines and the name of the window
    // it shows in; nothing when none shows, or more than one.
    struct ShownMagnifier
    {
        QString window;
        QStringList lines;
        // In the window's logical pixels.
        QRect extents;
    };
    std::optional<ShownMagnifier> shownMagnifier(int *shown = nullptr) const;
    // Waits for the magnifier to say `colour` and `sampled`; fails saying
    // what it says.
    void expectMagnifier(QRgb colour, const QString &sampled, const Spot &near);
    // Checks, on the output at scale 2, that the magnifier's cells show the
    // pixels around `hotspot` exactly.
    void expectCellsShow(QPoint hotspot);
    // Where grim showed `colour` near `near`, in words.
    QString whereShown(QRgb colour, const Spot &near) const;
    // Waits for the pick to end: no window of it on the bus or in sway's
    // tree.
    void expectPickEnded();
    void expectColourTaken(QRgb colour);
    // Grows or shrinks the sampled square to `side` with + = and -.
    void chooseSide(int side);
    // The test's background on the first output again, once both outputs
    // show it.
    void restoreBackground();
    static QString sampledLine(int side);

    QTemporaryDir mPictures;
    QString mPicturePaths[2];
    QProcess mProgram;
    QProcess mPointer;
    AtspiClient mAtspi;
    std::optional<AtspiClient::Object> mApplication;
    std::optional<AtspiClient::Object> mColourField;
    QRect mWindow;
    // grim's copies taken for the running pick.
    QImage mTruth[2];
    // The sampled square's side the program holds, as the test counts it.
    int mSide = 1;
    bool mSideKnown = true;
    // The first output shows a plain colour, not the test's background.
    bool mBackgroundChanged = false;
};

bool TestCapturePickSway::tell(const QByteArray &command)
{
    mPointer.write(command + '\n');
    while (!mPointer.canReadLine()) {
        if (!mPointer.waitForReadyRead(10000))
            return false;
    }
    const QByteArray answer = mPointer.readLine().trimmed();
    if (answer != "ok")
        qWarning("the virtual pointer answered \"%s\" to \"%s\"", answer.constData(), command.constData());
    return answer == "ok";
}

std::pair<Fraction, Fraction> TestCapturePickSway::pointerFor(const Spot &spot)
{
    const Output &output = Outputs[spot.output];
    return { Middle(output.logical.x(), spot.device.x(), output.mode.width(), output.logical.width()),
        Middle(output.logical.y(), spot.device.y(), output.mode.height(), output.logical.height()) };
}

QPoint TestCapturePickSway::hotspotFor(const Spot &spot)
{
    const Output &output = Outputs[spot.output];
    const auto [x, y] = pointerFor(spot);
    return { DevicePixel(x, output.logical.x(), output.mode.width(), output.logical.width()),
        DevicePixel(y, output.logical.y(), output.mode.height(), output.logical.height()) };
}

bool TestCapturePickSway::moveTo(const Spot &spot, Approach approach)
{
    if (approach == Approach::Within) {
        // Three device pixels towards the output's middle.
        const QSize device = Outputs[spot.output].mode;
        const QPoint from = spot.device
            + QPoint(spot.device.x() < device.width() / 2 ? 3 : -3, spot.device.y() < device.height() / 2 ? 3 : -3);
        if (!moveExactly({ spot.output, from }))
            return false;
    } else {
        // The middle of the other output.
        if (!moveToLayout(Outputs[1 - spot.output].logical.center()))
            return false;
    }
    return moveExactly(spot);
}

bool TestCapturePickSway::moveExactly(const Spot &spot)
{
    const auto [x, y] = pointerFor(spot);
    return tell("move " + x.text() + ' ' + y.text());
}

bool TestCapturePickSway::moveToLayout(QPoint at)
{
    return tell("move " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()));
}

void TestCapturePickSway::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run inside tests/with-sway");
    QVERIFY(mPictures.isValid());
    // sway, and swaybg with it, runs as another user, who must read the pictures.
    QVERIFY(QFile::setPermissions(
        mPictures.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    // with-sway starts one headless output; the second is made here.
    QVERIFY(sway({ QStringLiteral("create_output") }));
    for (int i = 0; i < 2; ++i) {
        const Output &output = Outputs[i];
        mPicturePaths[i] = mPictures.filePath(QString::fromLatin1(output.name) + QStringLiteral(".png"));
        // Stored, not compressed: written and read in a fraction of the time.
        QVERIFY(Picture(i).save(mPicturePaths[i], "PNG", 100));
        QVERIFY(layOut(output, mPicturePaths[i]));
    }
    // sway's own account of the layout, as the test asked for it.
    const QString difference = layoutDifference(Outputs);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // swaybg draws in its own time; then each output shows its stripes one
    // device pixel wide.
    for (int i = 0; i < 2; ++i)
        QVERIFY2(waitUntil([i] { return showsBackground(i); }, 20000),
            qPrintable(
                QStringLiteral("%1 never showed the test's background").arg(QString::fromLatin1(Outputs[i].name))));

    // The program, its window floating in the corner kept for it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt 6.4 answers on the accessibility bus only when asked to be always on.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    mProgram.setProcessEnvironment(environment);
    mProgram.setProcessChannelMode(QProcess::ForwardedChannels);
    mProgram.start(qEnvironmentVariable("TINTOVAR_EXECUTABLE"), {});
    QVERIFY(mProgram.waitForStarted());
    QVERIFY2(waitUntil([&] { return !viewsOf(mProgram.processId()).isEmpty(); }, 20000), "the window never showed");
    const QRect corner = Outputs[1].logical.adjusted(
        Outputs[1].logical.width() - WindowRoom.width(), Outputs[1].logical.height() - WindowRoom.height(), 0, 0);
    QVERIFY(sway(
        { QStringLiteral("[pid=%1]").arg(mProgram.processId()), QStringLiteral("floating"), QStringLiteral("enable,"),
            QStringLiteral("border"), QStringLiteral("none,"), QStringLiteral("move"), QStringLiteral("absolute"),
            QStringLiteral("position"), QString::number(corner.x()), QString::number(corner.y()) }));
    QList<SwayView> views;
    QVERIFY2(waitUntil([&] {
        views = viewsOf(mProgram.processId());
        return views.size() == 1 && views.constFirst().rect.topLeft() == corner.topLeft();
    }),
        qPrintable(
            QStringLiteral("the window never stood at (%1, %2); sway shows %3 windows of it, the first at (%4, %5)")
                .arg(corner.x())
                .arg(corner.y())
                .arg(views.size())
                .arg(views.value(0).rect.x())
                .arg(views.value(0).rect.y())));
    mWindow = views.constFirst().rect;
    qInfo("the window is at (%d, %d), %d × %d", mWindow.x(), mWindow.y(), mWindow.width(), mWindow.height());
    QVERIFY2(corner.contains(mWindow), "the window is larger than the room kept for it");

    QVERIFY2(mAtspi.connect(), "no accessibility bus");
    mApplication = mAtspi.application(mProgram.processId());
    QVERIFY2(mApplication, "the program never showed on the accessibility bus");
    mColourField = mAtspi.one(*mApplication, AtspiClient::Text, QStringLiteral("Colour number"));
    QVERIFY2(mColourField, "no one field named \"Colour number\"");

    mPointer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mPointer.start(QStringLiteral(TINTOVAR_VIRTUAL_POINTER),
        { QString::number(LayoutSize.width()), QString::number(LayoutSize.height()) });
    QVERIFY(mPointer.waitForStarted());
    QVERIFY(mPointer.waitForReadyRead(10000));
    QCOMPARE(mPointer.readLine().trimmed(), QByteArray("ready"));
}

void TestCapturePickSway::restoreBackground()
{
    mBackgroundChanged = false;
    QVERIFY(sway({ QStringLiteral("output"), QString::fromLatin1(Outputs[0].name), QStringLiteral("bg"),
        mPicturePaths[0], QStringLiteral("center") }));
    // sway starts swaybg afresh for every output.
    QVERIFY(moveToLayout(mWindow.topLeft() + RestPoint));
    for (int i = 0; i < 2; ++i)
        QVERIFY2(waitUntil([&] { return showsBackground(i, mWindow); }),
            qPrintable(QStringLiteral("%1's stripes never came back").arg(QString::fromLatin1(Outputs[i].name))));
}

void TestCapturePickSway::cleanup()
{
    // A row that failed during its pick, or with the colour field's menu
    // open, leaves the next a window to start from.
    if (!mApplication || !QTest::currentTestFailed())
        return;
    tell("key escape");
    waitUntil([&] { return captureWindows().isEmpty(); });
    mSideKnown = false;
    if (mBackgroundChanged)
        restoreBackground();
}

void TestCapturePickSway::cleanupTestCase()
{
    if (mPointer.state() != QProcess::NotRunning) {
        mPointer.closeWriteChannel();
        if (!mPointer.waitForFinished(10000))
            mPointer.kill();
    }
    if (mProgram.state() != QProcess::NotRunning) {
        mProgram.terminate();
        if (!mProgram.waitForFinished(10000))
            mProgram.kill();
        mProgram.waitForFinished(10000);
    }
}

QStringList TestCapturePickSway::captureWindows() const
{
    QStringList names;
    for (const AtspiClient::Object &window : mAtspi.children(*mApplication)) {
        const QString name = mAtspi.name(window);
        if (name.startsWith(CaptureTitle))
            names.append(name);
    }
    names.sort();
    return names;
}

std::optional<TestCapturePickSway::ShownMagnifier> TestCapturePickSway::shownMagnifier(int *shown) const
{
    // Below the pick's windows only: the main window has hundreds of
    // objects. A window's magnifier stays listed, hidden, once the hotspot
    // has left that window.
    QList<ShownMagnifier> found;
    for (const AtspiClient::Object &window : mAtspi.children(*mApplication)) {
        const QString name = mAtspi.name(window);
        if (!name.startsWith(CaptureTitle))
            continue;
        QList<AtspiClient::Object> pending { window };
        while (!pending.isEmpty()) {
            const AtspiClient::Object object = pending.takeFirst();
            for (const AtspiClient::Object &child : mAtspi.children(object)) {
                if (mAtspi.name(child) == MagnifierName && mAtspi.inState(child, AtspiClient::Showing))
                    found.append({ name, mAtspi.description(child).split(u'\n'), mAtspi.extentsInWindow(child) });
                pending.append(child);
            }
        }
    }
    if (shown)
        *shown = int(found.size());
    if (found.size() != 1)
        return std::nullopt;
    return found.constFirst();
}

QString TestCapturePickSway::sampledLine(int side)
{
    return side == 1 ? QStringLiteral("1 pixel") : QStringLiteral("%1 × %1 average").arg(side);
}

QString TestCapturePickSway::whereShown(QRgb colour, const Spot &near) const
{
    // The pixel of that colour nearest to `near` on each output.
    QStringList found;
    for (int output = 0; output < 2; ++output) {
        const QImage &truth = mTruth[output];
        int best = -1;
        QPoint at;
        for (int y = 0; y < truth.height(); ++y)
            for (int x = 0; x < truth.width(); ++x) {
                if ((truth.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                    continue;
                const int distance = std::abs(x - near.device.x()) + std::abs(y - near.device.y());
                if (best < 0 || distance < best) {
                    best = distance;
                    at = { x, y };
                }
            }
        if (best >= 0)
            found.append(QStringLiteral("(%1, %2) of %3")
                             .arg(at.x())
                             .arg(at.y())
                             .arg(QString::fromLatin1(Outputs[output].name)));
    }
    return found.isEmpty() ? QStringLiteral("no pixel of either output") : found.join(QStringLiteral(", "));
}

void TestCapturePickSway::expectMagnifier(QRgb colour, const QString &sampled, const Spot &near)
{
    const QString window = CaptureTitle + QString::fromLatin1(Outputs[near.output].name);
    std::optional<ShownMagnifier> magnifier;
    int count = 0;
    const bool shown = waitUntil([&] {
        magnifier = shownMagnifier(&count);
        return magnifier && magnifier->window == window && magnifier->lines.size() >= 2
            && magnifier->lines[0].startsWith(Hex(colour) + QStringLiteral(", ")) && magnifier->lines[1] == sampled;
    });
    if (shown)
        return;
    const QString expected
        = QStringLiteral("near device pixel (%1, %2) of %3 the magnifier should show in \"%4\" and say %5 and \"%6\"")
              .arg(near.device.x())
              .arg(near.device.y())
              .arg(QString::fromLatin1(Outputs[near.output].name), window, Hex(colour), sampled);
    if (!magnifier)
        QFAIL(qPrintable(QStringLiteral("%1; %2 magnifiers show").arg(expected).arg(count)));
    QString seen;
    if (!magnifier->lines.isEmpty() && magnifier->lines[0].startsWith(u'#'))
        seen = QStringLiteral(" (the colour of %1)")
                   .arg(whereShown(QColor::fromString(magnifier->lines[0].left(7)).rgb(), near));
    QFAIL(qPrintable(QStringLiteral("%1; it shows in \"%2\" and says \"%3\"%4")
                         .arg(expected, magnifier->window, magnifier->lines.join(QStringLiteral("\" / \"")), seen)));
}

void TestCapturePickSway::expectCellsShow(QPoint hotspot)
{
    // As the magnifier lays them out (colourtools/screenmagnifier.h): from
    // its top-left corner, cells of 8 logical pixels, 16 device pixels at
    // scale 2, as many a side as the largest odd number that fits 168
    // logical pixels, 21, the hotspot's in the middle. A cell's outermost
    // pixels may carry a ring; its inside shows its pixel.
    constexpr int Cell = 16;
    constexpr int Across = 21;
    const std::optional<ShownMagnifier> magnifier = shownMagnifier();
    QVERIFY(magnifier);
    const QRect place(magnifier->extents.topLeft() * 2, magnifier->extents.size() * 2);
    QVERIFY2(place.width() >= Across * Cell && place.height() >= Across * Cell,
        qPrintable(QStringLiteral("the magnifier is %1 × %2 device pixels, too small for %3 cells of %4")
                       .arg(place.width())
                       .arg(place.height())
                       .arg(Across)
                       .arg(Cell)));
    const QImage shown = grim(0);
    const QImage &truth = mTruth[0];
    QVERIFY(shown.size() == truth.size());
    // The pointer, drawn over the copy where it is, a cross of at most 32
    // logical pixels around the hotspot.
    const QRect pointer(hotspot - QPoint(64, 64), QSize(129, 129));
    int checked = 0;
    for (int row = 0; row < Across; ++row)
        for (int column = 0; column < Across; ++column) {
            const QPoint pixel = hotspot + QPoint(column - Across / 2, row - Across / 2);
            const QRect inside(place.x() + column * Cell + 1, place.y() + row * Cell + 1, Cell - 2, Cell - 2);
            if (!truth.rect().contains(pixel) || inside.intersects(pointer))
                continue;
            const QRgb expected = truth.pixel(pixel) & 0xFFFFFF;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    if ((shown.pixel(x, y) & 0xFFFFFF) != expected)
                        QFAIL(qPrintable(QStringLiteral("the magnifier's cell (%1, %2), for device pixel (%3, %4), "
                                                        "shows %5 at (%6, %7), not %8; %9")
                                             .arg(column)
                                             .arg(row)
                                             .arg(pixel.x())
                                             .arg(pixel.y())
                                             .arg(Hex(shown.pixel(x, y)))
                                             .arg(x)
                                             .arg(y)
                                             .arg(Hex(expected), keepScreens(QStringLiteral("cells")))));
            ++checked;
        }
    // The row is chosen so that most cells lie on the output, clear of the pointer.
    QVERIFY2(checked > Across * Across / 2, "the row's magnifier has too few cells to check");
}

void TestCapturePickSway::settle()
{
    // Two squares' middles at whole logical pixels on each output, where the
    // pick's rounding of a place cannot matter: the first output's last,
    // as the rows start from either.
    const Spot spots[][2] = {
        { Spot { 1, { 603, 1203 } }, Spot { 1, { 615, 1203 } } },
        { Spot { 0, { 602, 700 } }, Spot { 0, { 614, 700 } } },
    };
    for (const auto &pair : spots) {
        const Spot &last = pair[1];
        const QString window = CaptureTitle + QString::fromLatin1(Outputs[last.output].name);
        QRgb expected = 0;
        std::optional<ShownMagnifier> magnifier;
        const bool settled = waitUntil([&] {
            if (!moveExactly(pair[0]) || !moveExactly(last))
                return false;
            magnifier = shownMagnifier();
            // After a row that failed, the side the program holds is read
            // from it again.
            if (!mSideKnown && magnifier)
                if (const std::optional<int> side = SideFrom(magnifier->lines.value(1))) {
                    mSide = *side;
                    mSideKnown = true;
                }
            expected = LinearMean(mTruth[last.output], hotspotFor(last), mSide).colour;
            return magnifier && magnifier->window == window
                && magnifier->lines.value(0).startsWith(Hex(expected) + QStringLiteral(", "));
        });
        QVERIFY2(settled,
            qPrintable(QStringLiteral("the magnifier never showed %1 in \"%2\" over device pixel (%3, %4) of %5; %6")
                           .arg(Hex(expected), window)
                           .arg(last.device.x())
                           .arg(last.device.y())
                           .arg(QString::fromLatin1(Outputs[last.output].name),
                               magnifier ? QStringLiteral("it shows in \"%1\" and says \"%2\"")
                                               .arg(magnifier->window, magnifier->lines.join(QStringLiteral("\" / \"")))
                                         : QStringLiteral("no one magnifier shows"))));
    }
}

void TestCapturePickSway::startPick(Start how)
{
    // Keys reach the window sway focuses: after a pick that ended on the
    // first output, that output's empty workspace.
    QVERIFY(sway({ QStringLiteral("[pid=%1]").arg(mProgram.processId()), QStringLiteral("focus") }));
    const QPoint rest = mWindow.topLeft() + RestPoint;
    QVERIFY(moveToLayout(rest));
    for (int i = 0; i < 2; ++i) {
        mTruth[i] = grim(i);
        QCOMPARE(mTruth[i].size(), Outputs[i].mode);
    }
    if (how == Start::Shortcut) {
        QVERIFY(tell("key ctrl+shift+p"));
    } else {
        // The colour field's menu, found on the screen as what changed with
        // the pointer held over the field; it opens below and right of the
        // pointer, and its last entry is just above its bottom edge (its
        // frame). Qt 6.4 lists no popup menu on the accessibility bus. Found
        // once two looks alike: a menu's first frame may not be its last.
        QVERIFY(moveToLayout(mWindow.topLeft() + ColourFieldPoint));
        const QImage closed = grim(1);
        QVERIFY(tell("click right"));
        const Output &output = Outputs[1];
        QRect menu;
        QRect before;
        const bool shown = waitUntil([&] {
            const QImage open = grim(1);
            QRect changed;
            for (int y = 0; y < open.height(); ++y)
                for (int x = 0; x < open.width(); ++x)
                    if (open.pixel(x, y) != closed.pixel(x, y))
                        changed |= QRect(x, y, 1, 1);
            // In logical pixels of the layout.
            menu = QRect(output.logical.x() + changed.x() * output.logical.width() / output.mode.width(),
                output.logical.y() + changed.y() * output.logical.height() / output.mode.height(),
                changed.width() * output.logical.width() / output.mode.width(),
                changed.height() * output.logical.height() / output.mode.height());
            const bool alike = menu == before;
            before = menu;
            return alike && menu.width() > 50 && menu.height() > 50;
        });
        QVERIFY2(shown,
            qPrintable(
                QStringLiteral("the colour field's menu never showed; ") + keepScreens(QStringLiteral("no-menu"))));
        QVERIFY(moveToLayout({ menu.center().x(), menu.bottom() - 8 }));
        QVERIFY(tell("click"));
    }

    // One window for each output, named for it, fullscreen on it.
    QStringList expected;
    for (const Output &output : Outputs)
        expected.append(CaptureTitle + QString::fromLatin1(output.name));
    QStringList names;
    QVERIFY2(waitUntil([&] { return (names = captureWindows()) == expected; }),
        qPrintable(QStringLiteral("the pick's windows on the accessibility bus are \"%1\", not \"%2\"; %3")
                       .arg(names.join(QStringLiteral("\", \"")), expected.join(QStringLiteral("\", \"")),
                           keepScreens(QStringLiteral("no-pick")))));
    QString where;
    const bool placed = waitUntil([&] {
        QStringList seen;
        bool all = true;
        const QList<SwayView> views = viewsOf(mProgram.processId());
        for (const Output &output : Outputs) {
            const QString name = QString::fromLatin1(output.name);
            int on = 0;
            for (const SwayView &view : views)
                if (view.title == CaptureTitle + name) {
                    ++on;
                    all = all && view.output == name && view.fullscreen && view.rect == output.logical;
                    seen.append(
                        QStringLiteral("\"%1\" on %2%3 at (%4, %5) %6 × %7")
                            .arg(view.title, view.output, view.fullscreen ? QStringLiteral(", fullscreen") : QString())
                            .arg(view.rect.x())
                            .arg(view.rect.y())
                            .arg(view.rect.width())
                            .arg(view.rect.height()));
                }
            all = all && on == 1;
        }
        where = seen.join(QStringLiteral("; "));
        return all;
    });
    QVERIFY2(placed, qPrintable(QStringLiteral("sway shows the pick's windows as: ") + where));
    // sway's tree shows a window in place before sway draws it there: for a
    // few hundred milliseconds the pointer's places may be told relative to
    // where it stood before.
    settle();
}

void TestCapturePickSway::expectPickEnded()
{
    QStringList names;
    QVERIFY2(waitUntil([&] { return (names = captureWindows()).isEmpty(); }),
        qPrintable(
            QStringLiteral("after the pick the program still lists \"%1\"").arg(names.join(QStringLiteral("\", \"")))));
    QList<SwayView> views;
    QVERIFY2(waitUntil([&] { return (views = viewsOf(mProgram.processId())).size() == 1; }),
        qPrintable(QStringLiteral("after the pick sway shows %1 windows of the program").arg(views.size())));
}

void TestCapturePickSway::expectColourTaken(QRgb colour)
{
    const QString expected = ColourNumber(colour);
    QString shown;
    QVERIFY2(waitUntil([&] { return (shown = mAtspi.text(*mColourField)) == expected; }),
        qPrintable(QStringLiteral("the colour field holds %1, not %2 (%3)").arg(shown, expected, Hex(colour))));
}

void TestCapturePickSway::chooseSide(int side)
{
    // + and = alike grow it; each press is a row's worth of checking.
    bool plus = true;
    while (mSide != side) {
        if (mSide < side) {
            QVERIFY(tell(plus ? "key plus" : "key equal"));
            plus = !plus;
            mSide += 2;
        } else {
            QVERIFY(tell("key minus"));
            mSide -= 2;
        }
    }
}

void TestCapturePickSway::picksByClick_data()
{
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<bool>("menu");
    // Whether the row's pixel is one whose logical pixel starts on another
    // device pixel of another colour: at scale 2 an odd device pixel's
    // middle lies in the logical pixel that starts on the even one before
    // it; at 1.5, device pixels 2, 5, 8 … lie in a logical pixel that starts
    // on the one before. The stripes differ from neighbour to neighbour.
    QTest::addColumn<bool>("tellsLogical");
    QTest::addColumn<Approach>("approach");
    // Whether the magnifier's cells are checked too: at scale 2, where the
    // window shows them one to one, away from the output's edges.
    QTest::addColumn<bool>("cells");
    const Approach within = Approach::Within;
    const Approach entering = Approach::FromTheOtherOutput;
    QTest::newRow("scale 2, vertical stripes") << Spot { 0, { 301, 100 } } << false << true << within << true;
    QTest::newRow("scale 2, horizontal stripes") << Spot { 0, { 640, 401 } } << false << true << within << true;
    QTest::newRow("scale 2, squares") << Spot { 0, { 999, 701 } } << false << false << within << true;
    QTest::newRow("scale 1.5, vertical stripes") << Spot { 1, { 302, 200 } } << false << true << within << false;
    QTest::newRow("scale 1.5, horizontal stripes") << Spot { 1, { 500, 602 } } << false << true << within << false;
    QTest::newRow("scale 1.5, squares") << Spot { 1, { 782, 1100 } } << false << false << within << false;
    QTest::newRow("scale 1.5, started from the menu") << Spot { 1, { 605, 401 } } << true << true << within << false;
    QTest::newRow("scale 2, last device pixel") << Spot { 0, { 1279, 799 } } << false << false << within << false;
    QTest::newRow("scale 1.5, first device pixel") << Spot { 1, { 0, 0 } } << false << false << within << false;
    QTest::newRow("scale 2, entered from the other output")
        << Spot { 0, { 301, 100 } } << false << true << entering << false;
    QTest::newRow("scale 1.5, entered from the other output")
        << Spot { 1, { 302, 200 } } << false << true << entering << false;
}

void TestCapturePickSway::picksByClick()
{
    QFETCH(Spot, spot);
    QFETCH(bool, menu);
    QFETCH(bool, tellsLogical);
    QFETCH(Approach, approach);
    QFETCH(bool, cells);

    startPick(menu ? Start::Menu : Start::Shortcut);
    if (QTest::currentTestFailed())
        return;
    const QPoint hotspot = hotspotFor(spot);
    const QImage &truth = mTruth[spot.output];
    const QRgb expected = truth.pixel(hotspot);
    // Where the row means a pixel whose logical pixel starts elsewhere, the
    // pixel a pick that read logical pixels would take must look different.
    if (tellsLogical) {
        const Output &output = Outputs[spot.output];
        const auto [x, y] = pointerFor(spot);
        const QPoint logical(
            LogicalPixelsDevicePixel(x, output.logical.x(), output.mode.width(), output.logical.width()),
            LogicalPixelsDevicePixel(y, output.logical.y(), output.mode.height(), output.logical.height()));
        QVERIFY2(logical != hotspot && truth.pixel(logical) != expected,
            "the row's pixel does not tell a device pixel from its logical pixel");
    }
    QVERIFY(moveTo(spot, approach));
    expectMagnifier(expected, sampledLine(mSide), { spot.output, hotspot });
    if (QTest::currentTestFailed())
        return;
    if (cells) {
        expectCellsShow(hotspot);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(tell("click"));
    expectColourTaken(expected);
    if (QTest::currentTestFailed())
        return;
    expectPickEnded();
}

void TestCapturePickSway::picksByKeys_data()
{
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<QByteArrayList>("keys");
    QTest::addColumn<QByteArray>("take");
    // Where the pointer goes after the keys, if anywhere: the hotspot is
    // under it again.
    QTest::addColumn<std::optional<Spot>>("movedTo");

    const QByteArrayList none;
    QTest::newRow("scale 2, right, right, down")
        << Spot { 0, { 301, 100 } } << QByteArrayList { "right", "right", "down" } << QByteArray("return")
        << std::optional<Spot>();
    QTest::newRow("scale 2, ten up with Shift, then left")
        << Spot { 0, { 640, 401 } } << QByteArrayList { "shift+up", "left" } << QByteArray("enter")
        << std::optional<Spot>();
    QTest::newRow("scale 2, held at the right edge")
        << Spot { 0, { 1278, 100 } } << QByteArrayList { "right", "right", "right", "down" } << QByteArray("return")
        << std::optional<Spot>();
    QTest::newRow("scale 1.5, left, up, up") << Spot { 1, { 302, 200 } } << QByteArrayList { "left", "up", "up" }
                                             << QByteArray("return") << std::optional<Spot>();
    QTest::newRow("scale 1.5, ten right and ten down with Shift")
        << Spot { 1, { 500, 602 } } << QByteArrayList { "shift+right", "shift+down", "right" } << QByteArray("enter")
        << std::optional<Spot>();
    QTest::newRow("scale 1.5, held at the top-left corner")
        << Spot { 1, { 3, 2 } } << QByteArrayList { "shift+left", "shift+up", "down" } << QByteArray("return")
        << std::optional<Spot>();
    QTest::newRow("scale 1.5, keys then the pointer moves")
        << Spot { 1, { 302, 200 } } << QByteArrayList { "shift+right", "down" } << QByteArray("return")
        << std::optional<Spot>(Spot { 1, { 305, 203 } });
    QTest::newRow("Enter alone") << Spot { 0, { 999, 701 } } << none << QByteArray("enter") << std::optional<Spot>();
}

void TestCapturePickSway::picksByKeys()
{
    QFETCH(Spot, spot);
    QFETCH(QByteArrayList, keys);
    QFETCH(QByteArray, take);
    QFETCH(std::optional<Spot>, movedTo);

    startPick();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(moveTo(spot));
    QPoint hotspot = hotspotFor(spot);
    const QSize device = Outputs[spot.output].mode;
    expectMagnifier(mTruth[spot.output].pixel(hotspot), sampledLine(mSide), { spot.output, hotspot });
    if (QTest::currentTestFailed())
        return;
    for (const QByteArray &key : keys) {
        const int step = key.startsWith("shift+") ? 10 : 1;
        const QByteArray arrow = key.mid(key.lastIndexOf('+') + 1);
        if (arrow == "left")
            hotspot.rx() -= step;
        else if (arrow == "right")
            hotspot.rx() += step;
        else if (arrow == "up")
            hotspot.ry() -= step;
        else if (arrow == "down")
            hotspot.ry() += step;
        // Held on the output.
        hotspot = { std::clamp(hotspot.x(), 0, device.width() - 1), std::clamp(hotspot.y(), 0, device.height() - 1) };
        QVERIFY(tell("key " + key));
    }
    int output = spot.output;
    if (movedTo) {
        QVERIFY(moveTo(*movedTo));
        hotspot = hotspotFor(*movedTo);
        output = movedTo->output;
    }
    const QRgb expected = mTruth[output].pixel(hotspot);
    expectMagnifier(expected, sampledLine(mSide), { output, hotspot });
    if (QTest::currentTestFailed())
        return;
    QVERIFY(tell("key " + take));
    expectColourTaken(expected);
    if (QTest::currentTestFailed())
        return;
    expectPickEnded();
}

void TestCapturePickSway::averages_data()
{
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<int>("side");

    // Grown and shrunk from row to row: the side each row starts with is the
    // one the row before left.
    QTest::newRow("3 × 3, scale 2, vertical stripes") << Spot { 0, { 301, 100 } } << 3;
    QTest::newRow("5 × 5, scale 2, horizontal stripes") << Spot { 0, { 640, 401 } } << 5;
    QTest::newRow("5 × 5, scale 1.5, vertical stripes") << Spot { 1, { 302, 200 } } << 5;
    QTest::newRow("3 × 3, scale 1.5, horizontal stripes") << Spot { 1, { 500, 602 } } << 3;
    // Part of the square lies off the output: over the other output at its
    // right edge, off the desktop at its top.
    QTest::newRow("5 × 5, scale 2, at the right edge") << Spot { 0, { 1279, 100 } } << 5;
    QTest::newRow("5 × 5, scale 1.5, at the top-left corner") << Spot { 1, { 0, 1 } } << 5;
    QTest::newRow("31 × 31, scale 1.5, squares") << Spot { 1, { 400, 1100 } } << 31;
    QTest::newRow("back to 1 pixel") << Spot { 0, { 301, 100 } } << 1;
}

void TestCapturePickSway::averages()
{
    QFETCH(Spot, spot);
    QFETCH(int, side);

    startPick();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(moveTo(spot));
    const QPoint hotspot = hotspotFor(spot);
    const QImage &truth = mTruth[spot.output];
    // The side is the one the last pick left.
    expectMagnifier(LinearMean(truth, hotspot, mSide).colour, sampledLine(mSide), { spot.output, hotspot });
    if (QTest::currentTestFailed())
        return;
    chooseSide(side);
    if (QTest::currentTestFailed())
        return;
    const Mean mean = LinearMean(truth, hotspot, side);
    if (side > 1) {
        QVERIFY2(mean.margin > 0.01, "the row's mean is too close to a tie of its rounding; choose another pixel");
        QVERIFY2(EncodedMean(truth, hotspot, side) != mean.colour,
            "the row's square has the same mean in encoded values as in linear light");
    }
    expectMagnifier(mean.colour, sampledLine(side), { spot.output, hotspot });
    if (QTest::currentTestFailed())
        return;
    if (side == 31 || side == 1) {
        // Held at its ends.
        QVERIFY(tell(side == 1 ? "key minus" : "key plus"));
        expectMagnifier(mean.colour, sampledLine(side), { spot.output, hotspot });
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(tell("click"));
    expectColourTaken(mean.colour);
    if (QTest::currentTestFailed())
        return;
    expectPickEnded();
}

void TestCapturePickSway::endsWithNothing_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("Escape") << QByteArray("key escape");
    QTest::newRow("right button") << QByteArray("click right");
}

void TestCapturePickSway::endsWithNothing()
{
    QFETCH(QByteArray, end);

    QVERIFY(moveToLayout(mWindow.topLeft() + RestPoint));
    const QString before = mAtspi.text(*mColourField);
    startPick();
    if (QTest::currentTestFailed())
        return;
    const Spot spot { 0, { 301, 100 } };
    QVERIFY(moveTo(spot));
    expectMagnifier(mTruth[0].pixel(hotspotFor(spot)), sampledLine(mSide), { 0, hotspotFor(spot) });
    if (QTest::currentTestFailed())
        return;
    // The desktop changes under the pick: the first output's background
    // turns one colour, which shows once the pick's windows are gone.
    constexpr QRgb Changed = qRgb(0x3C, 0x8D, 0x5E);
    mBackgroundChanged = true;
    QVERIFY(sway({ QStringLiteral("output"), QString::fromLatin1(Outputs[0].name), QStringLiteral("bg"), Hex(Changed),
        QStringLiteral("solid_color") }));
    QVERIFY(tell(end));
    expectPickEnded();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(mAtspi.text(*mColourField), before);
    // Live again: the corners, far from the pointer, show the new colour.
    const QSize device = Outputs[0].mode;
    QVERIFY2(waitUntil([&] {
        const QImage shown = grim(0);
        if (shown.size() != device)
            return false;
        for (const QPoint corner : { QPoint(0, 0), QPoint(device.width() - 1, 0), QPoint(0, device.height() - 1),
                 QPoint(device.width() - 1, device.height() - 1) })
            if ((shown.pixel(corner) & 0xFFFFFF) != (Changed & 0xFFFFFF))
                return false;
        return true;
    }),
        "after the pick the output never showed the background set during it");
    // The stripes back for the next pick.
    restoreBackground();
    if (QTest::currentTestFailed())
        return;

    // The next pick works.
    const Spot next { 1, { 302, 200 } };
    startPick();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(moveTo(next));
    const QRgb expected = mTruth[1].pixel(hotspotFor(next));
    expectMagnifier(expected, sampledLine(mSide), { 1, hotspotFor(next) });
    if (QTest::currentTestFailed())
        return;
    QVERIFY(tell("click"));
    expectColourTaken(expected);
    if (QTest::currentTestFailed())
        return;
    expectPickEnded();
}

QTEST_GUILESS_MAIN(TestCapturePickSway)
#include "tst_capturepick_sway.moc"
