// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The live pick from the screen under X11 as a user sees it, in the real
// program with real input (xdotool): the magnifier of the screen beside the
// pointer, the average of a square, and the monitor's colour profile.
//
// What is picked is drawn by other programs in colours this test chooses:
// the root window's background (xsetroot -solid) and windows of patches
// (tests/colourpatches.cpp) 48 server pixels square, with stripes one pixel
// wide or high and checkerboards of single pixels. The test knows every
// pixel of them from its own patterns, and works out itself what the program
// must show and take:
// - the magnifier, a window of the program's own (found with xdotool, its
//   geometry asked of the server), lays out n × n cells of c × c server
//   pixels from its top-left corner: c = round(L × scale), L the cell size in
//   logical pixels (4, 8, 16 or 32; 8 at first, the wheel steps it), n the
//   largest odd number up to 168 / L, or the sampled square's side and 4 more
//   where that is larger, and L the next smaller size while n × L is more
//   than 336 logical pixels. Cell (i, j) shows the
//   screen pixel at the hotspot + (i - n/2, j - n/2), or #808080 off every
//   monitor; the hotspot's cell is ringed on its outermost pixels, and so is
//   the sampled square, in black over colours whose WCAG relative luminance
//   is above 0.179, else white, so every cell's inside shows its pixel
//   exactly. The window lies wholly on the pointer's monitor and never over
//   the pixels it shows: n/2 + 1 + 16 pixels right of and below the hotspot
//   (up to a logical pixel more: Qt places windows in logical pixels), or on
//   the other side where that would pass the monitor's edge;
// - its lines, read as a screen reader reads its description (AT-SPI, the
//   object named "Screen magnifier"): "#RRGGBB, name" of the colour a click
//   takes (the name found by tests/namedcolours.h), "1 pixel" or
//   "K × K average", and where a profile applies "sRGB through the monitor's
//   profile", the profile's description and "screen #RRGGBB"; where it
//   cannot be read "the monitor's profile cannot be read: screen values";
// - the colour taken, read from the colour field as R + 256 × G + 65536 × B:
//   the mean in linear light of the square's pixels that lie on a monitor
//   (sRGB's curve both ways, IEC 61966-2-1), each first converted by the test's
//   own Little CMS transform from the monitor's profile to sRGB (relative
//   colorimetric, black-point compensation, floating point; within 1 a
//   channel) where one applies. Shift with the click or Return takes the
//   screen's own values.
// The profiles are the test's own, made with Little CMS and set by the test
// on the root window (_ICC_PROFILE for the first monitor of the server's
// list, _ICC_PROFILE_n for the others) and on a monitor's RandR output, whose
// property goes before the root's; the bad ones must be ignored.
//
// Two set-ups, as tst_screenpick_x11:
// - tests/with-xvfb, one monitor, the program at TINTOVAR_SCALE (1, 1.5, 2);
// - tests/with-xorg-dummy --monitors=2400x1200,1400x1100 (WITH_XORG_MONITORS
//   set): the program at 1.25 on the left monitor and 1.75 on the right one,
//   which is 100 pixels less tall than the desktop: the pixels below it are
//   on no monitor.
//
// Run in a D-Bus session with the accessibility bus (dbus-run-session,
// tests/with-atspi). The test itself runs on the X server (`-platform xcb`)
// unscaled, and reads and writes the server through a connection of its own.

#include "atspiclient.h"
#include "namedcolours.h"
#include "realprogram.h"
#include "screenpicktests.h"

#include <QApplication>
#include <QRegularExpression>

#include <lcms2.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using RealProgram::Window;
using ScreenPickTests::Helper;
using ScreenPickTests::hexText;
using ScreenPickTests::numberText;
using ScreenPickTests::pointText;

namespace {

// A point over the window's background, in logical pixels of its client area,
// where a click gives the window the keys.
constexpr QPoint BackgroundPoint(300, 260);
constexpr QRgb RootColour = 0x5A3C1E;
// What the magnifier shows for a pixel on no monitor.
constexpr QRgb OffMonitorColour = 0x808080;
constexpr int PatchSide = 48;
// Between the shown pixels and the magnifier, in server pixels.
constexpr int Gap = 16;
constexpr int LargestSquare = 31;
constexpr int LargestProfile = 64 * 1024 * 1024;
// The program's scales on the two monitors of the Xorg set-up.
const QString MonitorScales = QStringLiteral("DUMMY0=1.25;DUMMY1=1.75");

const QString MagnifierName = QStringLiteral("Screen magnifier");
const QString ThroughProfileLine = QStringLiteral("sRGB through the monitor's profile");
const QString UnreadableProfileLine = QStringLiteral("the monitor's profile cannot be read: screen values");

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> own(Reply *reply)
{
    return Owned<Reply>(reply, &std::free);
}

std::optional<QRgb> rgbOfNumber(const QString &text)
{
    bool ok = false;
    const uint number = text.toUInt(&ok);
    if (!ok || number > 0xFFFFFF)
        return std::nullopt;
    return qRgb(int(number & 0xFF), int(number >> 8 & 0xFF), int(number >> 16 & 0xFF)) & 0xFFFFFF;
}

QString rectText(QRect r)
{
    return QStringLiteral("%1 × %2 at %3").arg(r.width()).arg(r.height()).arg(pointText(r.topLeft()));
}

QString sideText(int side)
{
    return side == 1 ? QStringLiteral("1 pixel") : QStringLiteral("%1 \u00D7 %1 average").arg(side);
}

// sRGB's transfer function both ways (IEC 61966-2-1), on channels of 0 to 1.
double linearOf(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double encodedOf(double l)
{
    return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
}

using Channels = std::array<double, 3>; // red, green, blue, from 0 to 1

Channels channelsOf(QRgb c)
{
    return { qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0 };
}

// The mean in linear light, encoded again, in channels of 0 to 255 not yet
// rounded.
Channels linearMean(const std::vector<Channels> &pixels)
{
    Channels sum {};
    for (const Channels &pixel : pixels)
        for (std::size_t i = 0; i < 3; ++i)
            sum[i] += linearOf(pixel[i]);
    Channels mean {};
    for (std::size_t i = 0; i < 3; ++i)
        mean[i] = 255 * encodedOf(sum[i] / double(pixels.size()));
    return mean;
}

QRgb rounded(const Channels &c)
{
    const auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    return qRgb(channel(c[0]), channel(c[1]), channel(c[2])) & 0xFFFFFF;
}

// Whether a mean rounds the same way however it was worked out: no channel
// within a fiftieth of a half.
bool clearOfTies(const Channels &c)
{
    return std::all_of(c.begin(), c.end(), [](double v) { return std::abs(v - std::floor(v) - 0.5) > 0.02; });
}

// WCAG 2.x relative luminance.
double luminanceOf(QRgb c)
{
    const Channels v = channelsOf(c);
    return 0.2126 * linearOf(v[0]) + 0.7152 * linearOf(v[1]) + 0.0722 * linearOf(v[2]);
}

QRgb ringColourFor(QRgb c)
{
    return luminanceOf(c) > 0.179 ? Black : White;
}

bool withinOne(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
        && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

// One patch of a window of patches, as the test asked for it.
struct Patch
{
    enum Kind { Square, Columns, Rows, Checks };
    QRect place; // in root coordinates
    Kind kind = Square;
    QRgb first = 0;
    QRgb second = 0;

    QRgb colourAt(QPoint at) const
    {
        const QPoint in = at - place.topLeft();
        switch (kind) {
        case Square: return first;
        case Columns: return in.x() % 2 == 0 ? first : second;
        case Rows: return in.y() % 2 == 0 ? first : second;
        case Checks: return (in.x() + in.y()) % 2 == 0 ? first : second;
        }
        return first;
    }
};

std::optional<Patch> patchOf(const QString &word, QRect place)
{
    bool ok = false;
    const QRgb first = word.left(6).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (word.size() == 6)
        return Patch { place, Patch::Square, first, first };
    const QRgb second = word.mid(7).toUInt(&ok, 16);
    if (!ok || word.size() != 13)
        return std::nullopt;
    const QChar kind = word.at(6);
    return Patch { place, kind == u'|' ? Patch::Columns : kind == u'-' ? Patch::Rows : Patch::Checks, first, second };
}

struct Monitor
{
    QString name;
    QRect place; // in server pixels
    qreal scale = 1; // the program's
    xcb_randr_output_t output = 0;
    int index = 0; // in the server's list
};

// The profiles the test sets.
enum class Profile { None, AdobeWide, Rec2020Wide, RandomBytes, TruncatedHeader, ZeroLength, Grey, Cmyk, TooLarge };

const char *const AdobeDescription = "Wide-gamut display, Adobe RGB (1998) primaries, gamma 1.8";
const char *const Rec2020Description = "Wide-gamut display, Rec. 2020 primaries, gamma 1.8";

QByteArray savedProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    QByteArray bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(qsizetype(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

void describe(cmsHPROFILE profile, const char *description)
{
    cmsMLU *text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
}

// A display's RGB profile: D65 white, the primaries given, a pure gamma of 1.8.
QByteArray displayProfile(const cmsCIExyYTRIPLE &primaries, const char *description)
{
    const cmsCIExyY white { 0.3127, 0.3290, 1.0 };
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve *curves[3] = { gamma, gamma, gamma };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    if (!profile)
        return {};
    cmsSetDeviceClass(profile, cmsSigDisplayClass);
    describe(profile, description);
    return savedProfile(profile);
}

QByteArray greyProfile()
{
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    if (profile)
        describe(profile, "Grey, gamma 2.2");
    return savedProfile(profile);
}

// A printer's CMYK profile of the plainest kind: ink takes away from white.
QByteArray cmykProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile)
        return {};
    // Version 2: its table is saved as a lut16Type, which holds a lone table.
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline *toLab = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage *table = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
    const auto sample = [](const cmsUInt16Number in[], cmsUInt16Number out[], void *) -> cmsInt32Number {
        const double left
            = (1 - in[0] / 65535.0) * (1 - in[1] / 65535.0) * (1 - in[2] / 65535.0) * (1 - in[3] / 65535.0);
        const cmsCIELab lab { 100 * left, 20 * (in[1] - in[0]) / 65535.0, 20 * (in[2] - in[1]) / 65535.0 };
        cmsFloat2LabEncodedV2(out, &lab);
        return 1;
    };
    cmsStageSampleCLut16bit(table, sample, nullptr, 0);
    cmsPipelineInsertStage(toLab, cmsAT_BEGIN, table);
    cmsWriteTag(profile, cmsSigAToB0Tag, toLab);
    cmsPipelineFree(toLab);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    describe(profile, "Plain CMYK");
    return savedProfile(profile);
}

// The test's own conversion from a display profile to sRGB.
class Conversion
{
public:
    explicit Conversion(const QByteArray &profile)
    {
        cmsHPROFILE from = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
        cmsHPROFILE to = cmsCreate_sRGBProfile();
        if (from && to)
            mTransform = cmsCreateTransform(from, TYPE_RGB_DBL, to, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
        if (from)
            cmsCloseProfile(from);
        if (to)
            cmsCloseProfile(to);
    }
    ~Conversion()
    {
        if (mTransform)
            cmsDeleteTransform(mTransform);
    }
    Conversion(const Conversion &) = delete;
    Conversion &operator=(const Conversion &) = delete;
    Conversion(Conversion &&) = delete;
    Conversion &operator=(Conversion &&) = delete;

    bool valid() const { return mTransform != nullptr; }
    Channels operator()(QRgb c) const
    {
        const Channels in = channelsOf(c);
        Channels out {};
        cmsDoTransform(mTransform, in.data(), out.data(), 1);
        return out;
    }

private:
    cmsHTRANSFORM mTransform = nullptr;
};

// How a pick is ended with a colour taken.
enum class Take { Click, Return, ShiftClick, ShiftReturn };

// What the magnifier must show for a pick at `hotspot`.
struct View
{
    QPoint hotspot;
    int side = 1; // of the sampled square
    // The lines' fault, empty when they are right.
    std::function<QString(const QStringList &)> linesFault;
    // Whether the cells are checked (where no profile applies), and the
    // colour the sampled square's ring is drawn for.
    bool cells = true;
    QRgb mean = 0;
};

std::function<QString(const QStringList &)> exactly(const QStringList &expected)
{
    return [expected](const QStringList &lines) {
        return lines == expected ? QString()
                                 : QStringLiteral("the magnifier reads \"%1\", not \"%2\"")
                                       .arg(lines.join(QStringLiteral("\\n")), expected.join(QStringLiteral("\\n")));
    };
}

} // namespace

class TestPrecisePickX11 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void magnifierShowsTheScreen_data();
    void magnifierShowsTheScreen();
    void magnifierFollowsThePointer();
    void magnifierCloses_data();
    void magnifierCloses();
    void squareSizeKeys_data();
    void squareSizeKeys();
    void averageOfTheSquare_data();
    void averageOfTheSquare();
    void profileConverts_data();
    void profileConverts();
    void badProfileIgnored_data();
    void badProfileIgnored();

private:
    // Logical edge n of the main window on its device grid.
    int edge(int n) const { return int(std::floor(n * mWindowScale + 0.5)); }
    QPoint onScreen(QPoint logical) const
    {
        return mOrigin
            + QPoint((edge(logical.x()) + edge(logical.x() + 1) - 1) / 2,
                (edge(logical.y()) + edge(logical.y() + 1) - 1) / 2);
    }

    const Monitor *monitorAt(QPoint at) const;
    // The screen's pixel at `at` as the test drew it; nothing off every monitor.
    std::optional<QRgb> screenColour(QPoint at) const;
    // The pixels of the square of `side` about `hotspot` that lie on a monitor.
    std::vector<QRgb> sampled(QPoint hotspot, int side) const;
    // The cell size the magnifier draws for the one chosen, and its cells
    // along a side.
    static int acrossFor(int cell, int side);
    int cellFor(int chosen, int side, const Monitor &monitor) const;
    QRect shownSquare(QPoint hotspot, int side) const;
    QImage rootImage(QRect area) const;
    QPoint pointer() const;

    xcb_atom_t atom(const QString &name) const;
    bool setProperty(const QString &name, const QByteArray &bytes, xcb_atom_t type, const Monitor *output) const;
    void deleteProfiles() const;
    qint64 propertySize(const QString &name, const Monitor *output) const;

    QString colourField() const { return mAtspi.text(mColourField); }
    QString captionDescription() const { return mAtspi.description(mCaption); }
    bool waitForColourField(const QString &expected) const;
    QStringList shownWindows() const;
    QStringList magnifierWindows() const;
    std::optional<QRect> placeOf(const QString &window) const;
    std::optional<AtspiClient::Object> magnifierObject() const;
    QStringList magnifierLines() const;

    bool startPick();
    bool waitUntilClosed() const;
    // The wheel and the keys, from the sizes the test last saw; from the
    // smallest where it does not know them.
    void chooseCell(int cell);
    void chooseSide(int side);
    QString viewFault(const View &view) const;
    bool waitForView(const View &view) const;
    // A pick at the spot of `side`, with no profile, seen in the magnifier.
    bool pickAndCheck(QPoint hotspot, int side);
    // The field changed to something other than `colour` (or a colour
    // within 1 of it), by a pick of the root's background, so that a pick of
    // `colour` must write it.
    bool fieldNotReading(QRgb colour);
    static void take(Take how);

    QPoint spot(const QString &name) const { return mSpots.at(name); }

    Window mWindow;
    qint64 mPid = 0;
    QString mMainWindow;
    QPoint mOrigin; // the client area's top-left corner on the X screen
    QRect mWindowPlace; // the main window on the X screen
    qreal mWindowScale = 1;
    bool mTwoMonitors = false;
    AtspiClient mAtspi;
    AtspiClient::Object mProgram;
    AtspiClient::Object mColourField;
    AtspiClient::Object mCaption;
    xcb_connection_t *mX = nullptr;
    xcb_window_t mRoot = 0;
    std::vector<Monitor> mMonitors;
    std::vector<Patch> mPatches;
    std::vector<std::unique_ptr<Helper>> mPatchWindows;
    std::map<QString, QPoint> mSpots;
    QPoint mRootSpot; // amid the root's background, far from anything else
    std::map<Profile, QByteArray> mProfiles;
    // The sizes as the test last saw them; 0 where it does not know them.
    int mCell = 8;
    int mSide = 1;
};

void TestPrecisePickX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(qApp->devicePixelRatio(), 1.0);

    mX = xcb_connect(nullptr, nullptr);
    QVERIFY2(xcb_connection_has_error(mX) == 0, "cannot open the display");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(mX)).data;
    mRoot = screen->root;
    QCOMPARE(int(screen->root_depth), 24);

    // The monitors in the server's order, which numbers the root's profiles.
    const auto version = own(xcb_randr_query_version_reply(mX, xcb_randr_query_version(mX, 1, 5), nullptr));
    QVERIFY2(version && (version->major_version > 1 || version->minor_version >= 5), "no RandR 1.5");
    const auto listed = own(xcb_randr_get_monitors_reply(mX, xcb_randr_get_monitors(mX, mRoot, 1), nullptr));
    QVERIFY(listed);
    mTwoMonitors = !qEnvironmentVariableIsEmpty("WITH_XORG_MONITORS");
    std::map<QString, qreal> scales;
    for (const QString &word : MonitorScales.split(u';'))
        scales[word.section(u'=', 0, 0)] = word.section(u'=', 1).toDouble();
    const qreal scale = qEnvironmentVariable("TINTOVAR_SCALE", QStringLiteral("1")).toDouble();
    for (auto it = xcb_randr_get_monitors_monitors_iterator(listed.get()); it.rem != 0;
         xcb_randr_monitor_info_next(&it)) {
        const auto name = own(xcb_get_atom_name_reply(mX, xcb_get_atom_name(mX, it.data->name), nullptr));
        QVERIFY(name);
        Monitor monitor;
        monitor.name
            = QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
        monitor.place = QRect(it.data->x, it.data->y, it.data->width, it.data->height);
        monitor.scale = mTwoMonitors ? scales[monitor.name] : scale;
        QCOMPARE(xcb_randr_monitor_info_outputs_length(it.data), 1);
        monitor.output = *xcb_randr_monitor_info_outputs(it.data);
        monitor.index = int(mMonitors.size());
        mMonitors.push_back(monitor);
    }
    if (mTwoMonitors) {
        // As tests/with-xorg-dummy laid them out, the primary one first.
        QCOMPARE(mMonitors.size(), std::size_t(2));
        QCOMPARE(mMonitors[0].name, QStringLiteral("DUMMY0"));
        QCOMPARE(mMonitors[0].place, QRect(0, 0, 2400, 1200));
        QCOMPARE(mMonitors[1].name, QStringLiteral("DUMMY1"));
        QCOMPARE(mMonitors[1].place, QRect(2400, 0, 1400, 1100));
    } else {
        QCOMPARE(mMonitors.size(), std::size_t(1));
        QCOMPARE(mMonitors[0].place, QRect(QPoint(0, 0), Window::desktop().size()));
    }
    deleteProfiles();

    // The profiles, each read back by the test's own Little CMS as what it is
    // meant to be.
    mProfiles[Profile::AdobeWide]
        = displayProfile({ { 0.64, 0.33, 1 }, { 0.21, 0.71, 1 }, { 0.15, 0.06, 1 } }, AdobeDescription);
    mProfiles[Profile::Rec2020Wide]
        = displayProfile({ { 0.708, 0.292, 1 }, { 0.170, 0.797, 1 }, { 0.131, 0.046, 1 } }, Rec2020Description);
    QVERIFY(Conversion(mProfiles[Profile::AdobeWide]).valid());
    QVERIFY(Conversion(mProfiles[Profile::Rec2020Wide]).valid());
    std::mt19937 random(20260104);
    QByteArray noise(4000, Qt::Uninitialized);
    for (char &byte : noise)
        byte = char(random() & 0xFF);
    mProfiles[Profile::RandomBytes] = noise;
    // The header is 128 bytes; the first 100 of a good profile.
    mProfiles[Profile::TruncatedHeader] = mProfiles[Profile::AdobeWide].left(100);
    mProfiles[Profile::ZeroLength] = QByteArray();
    mProfiles[Profile::Grey] = greyProfile();
    mProfiles[Profile::Cmyk] = cmykProfile();
    const auto colourSpace = [](const QByteArray &bytes) {
        cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
        const cmsColorSpaceSignature space = profile ? cmsGetColorSpace(profile) : cmsColorSpaceSignature(0);
        if (profile)
            cmsCloseProfile(profile);
        return space;
    };
    QCOMPARE(colourSpace(mProfiles[Profile::Grey]), cmsSigGrayData);
    QCOMPARE(colourSpace(mProfiles[Profile::Cmyk]), cmsSigCmykData);
    QCOMPARE(colourSpace(mProfiles[Profile::RandomBytes]), cmsColorSpaceSignature(0));
    QCOMPARE(colourSpace(mProfiles[Profile::TruncatedHeader]), cmsColorSpaceSignature(0));
    // A good profile with room to spare after it: only its size is wrong, and
    // Little CMS itself would read it.
    QByteArray large = mProfiles[Profile::AdobeWide];
    large.append(QByteArray(LargestProfile + 4096 - large.size(), '\0'));
    QCOMPARE(colourSpace(large), cmsSigRgbData);
    mProfiles[Profile::TooLarge] = large;

    QProcessEnvironment extra;
    // Qt 6.4 answers on the accessibility bus only when asked to be always on.
    extra.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    extra.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("1"));
    if (mTwoMonitors)
        extra.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), MonitorScales);
    else
        extra.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    // The window opens centred on the whole desktop: on the left monitor of two.
    mWindowScale = mMonitors[0].scale;
    qInfo("program at scale %g%s", mWindowScale, mTwoMonitors ? " on the left of two monitors, 1.75 on the right" : "");

    const QString notStarted = ScreenPickTests::StartOverRoot(mWindow, extra, RootColour, mMainWindow);
    QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
    mPid = mWindow.process().processId();
    const std::optional<QRect> window = placeOf(mMainWindow);
    QVERIFY(window);
    mWindowPlace = *window;
    mOrigin = mWindowPlace.topLeft();
    QCOMPARE(mWindowPlace.width(), edge(WindowSize.width()));
    QVERIFY(mMonitors[0].place.contains(mWindowPlace));

    const QString missing = ScreenPickTests::FindPickedControls(mAtspi, mPid, mProgram, mColourField, mCaption);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));

    // The windows of patches, clear of the program's window. Each spot is the
    // middle of a patch unless it is at an edge; the names say what is there.
    struct Patches
    {
        QPoint at;
        QStringList words;
        QStringList names; // of the spots at the patches' middles
    };
    const QStringList mainWords { QStringLiteral("C00000|0000C0"), QStringLiteral("F0E0D0-0A0B0C"),
        QStringLiteral("000000+FFFFFF"), QStringLiteral("12AB34"), QStringLiteral("E03C8A+3CE0A0"),
        QStringLiteral("9A7A5A"), QStringLiteral("607090+806040"), QStringLiteral("30A050|D0D0D0") };
    const QStringList mainNames { QStringLiteral("columns"), QStringLiteral("rows"), QStringLiteral("black and white"),
        QStringLiteral("square"), QStringLiteral("checks"), QStringLiteral("profile square"),
        QStringLiteral("profile checks"), QStringLiteral("green and grey") };
    std::vector<Patches> sets;
    if (mTwoMonitors) {
        const auto named = [](const QStringList &names, const QString &where) {
            QStringList list;
            for (const QString &name : names)
                list << name + where;
            return list;
        };
        sets.push_back({ { 60, 60 }, mainWords, named(mainNames, QStringLiteral(" on the left")) });
        sets.push_back({ { 2460, 60 },
            { QStringLiteral("0000C0|C00000"), QStringLiteral("0A0B0C-F0E0D0"), QStringLiteral("FFFFFF+000000"),
                QStringLiteral("34AB12"), QStringLiteral("3CE0A0+E03C8A"), QStringLiteral("7A8A6A"),
                QStringLiteral("6A5A7A+708090"), QStringLiteral("D0D0D0|30A050") },
            named(mainNames, QStringLiteral(" on the right")) });
        sets.push_back({ { 0, 0 }, { QStringLiteral("F08020+2050E0") }, { QString() } });
        // Across the two monitors, below the window.
        sets.push_back({ { 2352, 1000 }, { QStringLiteral("F08020+2050E0"), QStringLiteral("F08020+2050E0") },
            { QString(), QString() } });
        // At the right monitor's bottom edge, above the pixels on no monitor,
        // and at its bottom-right corner.
        sets.push_back({ { 3000, 1052 }, { QStringLiteral("A0A0F0-202060") }, { QString() } });
        sets.push_back({ { 3752, 1052 }, { QStringLiteral("F0F040+400040") }, { QString() } });
        mSpots[QStringLiteral("top-left corner")] = { 1, 1 };
        mSpots[QStringLiteral("left monitor's right edge")] = { 2398, 1024 };
        mSpots[QStringLiteral("right monitor's left edge")] = { 2401, 1024 };
        mSpots[QStringLiteral("right monitor's bottom edge")] = { 3024, 1098 };
        mSpots[QStringLiteral("right monitor's bottom-right corner")] = { 3798, 1098 };
        mRootSpot = { 3100, 600 };
    } else {
        sets.push_back({ { 60, 60 }, mainWords, mainNames });
        sets.push_back({ { 0, 0 }, { QStringLiteral("F08020+2050E0") }, { QString() } });
        sets.push_back({ { 2352, 300 }, { QStringLiteral("A0A0F0-202060") }, { QString() } });
        sets.push_back({ { 300, 1552 }, { QStringLiteral("F0F040+400040") }, { QString() } });
        sets.push_back({ { 2352, 1552 }, { QStringLiteral("E03C8A+3CE0A0") }, { QString() } });
        const QRect desktop = mMonitors[0].place;
        mSpots[QStringLiteral("top-left corner")] = { 1, 1 };
        mSpots[QStringLiteral("right edge")] = { desktop.right() - 1, 324 };
        mSpots[QStringLiteral("bottom edge")] = { 324, desktop.bottom() - 1 };
        mSpots[QStringLiteral("bottom-right corner")] = desktop.bottomRight() - QPoint(1, 1);
        mRootSpot = { desktop.right() - 200, 80 };
    }
    for (const Patches &set : sets) {
        const QRect place(set.at, QSize(PatchSide * int(set.words.size()), PatchSide));
        QVERIFY2(!mWindowPlace.intersects(place), "the patches would lie under the window");
        auto helper = std::make_unique<Helper>();
        QStringList arguments { QStringLiteral("--side=%1").arg(PatchSide), QString::number(set.at.x()),
            QString::number(set.at.y()) };
        QVERIFY2(helper->start(QStringLiteral(TINTOVAR_COLOUR_PATCHES), arguments + set.words, "ready"),
            "the patches never showed");
        for (int i = 0; i < int(set.words.size()); ++i) {
            const QRect patchPlace(set.at + QPoint(i * PatchSide, 0), QSize(PatchSide, PatchSide));
            const std::optional<Patch> patch = patchOf(set.words[i], patchPlace);
            QVERIFY(patch);
            mPatches.push_back(*patch);
            if (!set.names[i].isEmpty())
                mSpots[set.names[i]] = patchPlace.topLeft() + QPoint(PatchSide / 2, PatchSide / 2);
        }
        // "RRGGBB X Y W H", one line a run: what the patches' program drew
        // must be what the test's own patterns say.
        for (const QString &line : std::as_const(helper->lines)) {
            const QStringList words = line.split(u' ');
            QCOMPARE(words.size(), 5);
            const QRect run(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
            for (const QPoint at : { run.topLeft(), run.bottomRight() })
                QCOMPARE(hexText(screenColour(at).value_or(0xFFFFFFFF)), hexText(words[0].toUInt(nullptr, 16)));
        }
        mPatchWindows.push_back(std::move(helper));
    }
    // The screen shows the patterns and the root's background, read back
    // apart from the program.
    for (const Patch &patch : mPatches) {
        const QImage shot = rootImage(patch.place);
        QCOMPARE(shot.size(), patch.place.size());
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (rgbAt(shot, { x, y }) != patch.colourAt(patch.place.topLeft() + QPoint(x, y)))
                    QFAIL(qPrintable(
                        QStringLiteral("the screen shows %1 at %2, not the patch's %3")
                            .arg(hexText(rgbAt(shot, { x, y })), pointText(patch.place.topLeft() + QPoint(x, y)),
                                hexText(patch.colourAt(patch.place.topLeft() + QPoint(x, y))))));
    }
    const QRect rootArea = shownSquare(mRootSpot, LargestSquare + 4);
    QVERIFY(!rootArea.intersects(mWindowPlace));
    QCOMPARE(RealProgram::countPixels(rootImage(rootArea), RootColour), rootArea.width() * rootArea.height());
}

void TestPrecisePickX11::cleanupTestCase()
{
    mWindow.stop();
    mPatchWindows.clear();
    if (mX) {
        deleteProfiles();
        xcb_disconnect(mX);
        mX = nullptr;
    }
}

void TestPrecisePickX11::init()
{
    deleteProfiles();
}

void TestPrecisePickX11::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    // A failed row may leave a pick or a menu open, and the sizes unknown.
    // The right button ends a pick; Escape then closes a menu it may open.
    mCell = 0;
    mSide = 0;
    Window::click(3);
    Window::key(QStringLiteral("Escape"));
    RealProgram::waitFor([&] { return shownWindows().size() == 1; }, 100);
}

const Monitor *TestPrecisePickX11::monitorAt(QPoint at) const
{
    for (const Monitor &monitor : mMonitors)
        if (monitor.place.contains(at))
            return &monitor;
    return nullptr;
}

std::optional<QRgb> TestPrecisePickX11::screenColour(QPoint at) const
{
    if (!monitorAt(at))
        return std::nullopt;
    for (const Patch &patch : mPatches)
        if (patch.place.contains(at))
            return patch.colourAt(at);
    return RootColour;
}

std::vector<QRgb> TestPrecisePickX11::sampled(QPoint hotspot, int side) const
{
    std::vector<QRgb> pixels;
    for (int y = hotspot.y() - side / 2; y <= hotspot.y() + side / 2; ++y)
        for (int x = hotspot.x() - side / 2; x <= hotspot.x() + side / 2; ++x)
            if (const std::optional<QRgb> colour = screenColour({ x, y }))
                pixels.push_back(*colour);
    return pixels;
}

int TestPrecisePickX11::acrossFor(int cell, int side)
{
    int across = 168 / std::max(cell, 1);
    if (across % 2 == 0)
        --across;
    return std::max(across, side + 4);
}

int TestPrecisePickX11::cellFor(int chosen, int side, const Monitor &monitor) const
{
    // The same on every monitor: the cells take at most 336 logical pixels.
    Q_UNUSED(monitor)
    int cell = chosen;
    while (cell > 4 && acrossFor(cell, side) * cell > 2 * 168)
        cell /= 2;
    return cell;
}

QRect TestPrecisePickX11::shownSquare(QPoint hotspot, int across) const
{
    return { hotspot - QPoint(across / 2, across / 2), QSize(across, across) };
}

QImage TestPrecisePickX11::rootImage(QRect area) const
{
    return ScreenPickTests::RootImage(mX, mRoot, area);
}

QPoint TestPrecisePickX11::pointer() const
{
    const auto reply = own(xcb_query_pointer_reply(mX, xcb_query_pointer(mX, mRoot), nullptr));
    return reply ? QPoint(reply->root_x, reply->root_y) : QPoint(-1, -1);
}

xcb_atom_t TestPrecisePickX11::atom(const QString &name) const
{
    const QByteArray latin = name.toLatin1();
    const auto reply
        = own(xcb_intern_atom_reply(mX, xcb_intern_atom(mX, 0, uint16_t(latin.size()), latin.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool TestPrecisePickX11::setProperty(
    const QString &name, const QByteArray &bytes, xcb_atom_t type, const Monitor *output) const
{
    const xcb_atom_t property = atom(name);
    // In pieces well within the server's largest request, the first
    // replacing whatever was there.
    const qsizetype piece
        = std::min<qsizetype>(4 * 1024 * 1024, qsizetype(xcb_get_maximum_request_length(mX)) * 4 - 64);
    qsizetype at = 0;
    do {
        const qsizetype length = std::min(piece, bytes.size() - at);
        const uint8_t mode = at == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND;
        const xcb_void_cookie_t cookie = output
            ? xcb_randr_change_output_property_checked(
                mX, output->output, property, type, 8, mode, uint32_t(length), bytes.constData() + at)
            : xcb_change_property_checked(mX, mode, mRoot, property, type, 8, uint32_t(length), bytes.constData() + at);
        if (auto *error = xcb_request_check(mX, cookie)) {
            qWarning("the server refused property %s (X error %d)", qPrintable(name), int(error->error_code));
            std::free(error);
            return false;
        }
        at += length;
    } while (at < bytes.size());
    // It holds every byte.
    return propertySize(name, output) == bytes.size();
}

qint64 TestPrecisePickX11::propertySize(const QString &name, const Monitor *output) const
{
    const xcb_atom_t property = atom(name);
    if (output) {
        const auto reply = own(xcb_randr_get_output_property_reply(
            mX, xcb_randr_get_output_property(mX, output->output, property, XCB_ATOM_ANY, 0, 0, 0, 0), nullptr));
        return reply && reply->format != 0 ? qint64(reply->bytes_after) : -1;
    }
    const auto reply
        = own(xcb_get_property_reply(mX, xcb_get_property(mX, 0, mRoot, property, XCB_ATOM_ANY, 0, 0), nullptr));
    return reply && reply->format != 0 ? qint64(reply->bytes_after) : -1;
}

void TestPrecisePickX11::deleteProfiles() const
{
    for (const Monitor &monitor : mMonitors) {
        const xcb_atom_t property = atom(QStringLiteral("_ICC_PROFILE"));
        xcb_randr_delete_output_property(mX, monitor.output, property);
    }
    // Those of up to three monitors more than there are: one names no monitor.
    for (int i = 0; i < int(mMonitors.size()) + 3; ++i)
        xcb_delete_property(
            mX, mRoot, atom(i == 0 ? QStringLiteral("_ICC_PROFILE") : QStringLiteral("_ICC_PROFILE_%1").arg(i)));
    // Done once the server answers what follows them.
    free(xcb_get_input_focus_reply(mX, xcb_get_input_focus(mX), nullptr));
}

bool TestPrecisePickX11::waitForColourField(const QString &expected) const
{
    return ScreenPickTests::WaitForText([&] { return colourField(); }, expected, "the colour field");
}

QStringList TestPrecisePickX11::shownWindows() const
{
    return ScreenPickTests::ShownWindows(mPid);
}

QStringList TestPrecisePickX11::magnifierWindows() const
{
    QStringList windows = shownWindows();
    windows.removeAll(mMainWindow);
    return windows;
}

std::optional<QRect> TestPrecisePickX11::placeOf(const QString &window) const
{
    bool ok = false;
    const xcb_window_t id = window.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    const auto geometry = own(xcb_get_geometry_reply(mX, xcb_get_geometry(mX, id), nullptr));
    const auto onRoot
        = own(xcb_translate_coordinates_reply(mX, xcb_translate_coordinates(mX, id, mRoot, 0, 0), nullptr));
    if (!geometry || !onRoot)
        return std::nullopt;
    return QRect(onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height);
}

std::optional<AtspiClient::Object> TestPrecisePickX11::magnifierObject() const
{
    for (const AtspiClient::Object &object : mAtspi.children(mProgram))
        if (mAtspi.name(object) == MagnifierName)
            return object;
    return std::nullopt;
}

QStringList TestPrecisePickX11::magnifierLines() const
{
    const std::optional<AtspiClient::Object> magnifier = magnifierObject();
    return magnifier ? mAtspi.description(*magnifier).split(u'\n') : QStringList();
}

bool TestPrecisePickX11::startPick()
{
    // A click on the window's background first: with no window manager
    // nothing else makes the window the active one, whose shortcuts the
    // keys reach.
    Window::moveToScreen(onScreen(BackgroundPoint));
    Window::click(1);
    Window::key(QStringLiteral("ctrl+shift+p"));
    // The magnifier shows once the pick holds the pointer: a move from now on
    // is the pick's.
    if (RealProgram::waitFor([&] { return magnifierWindows().size() == 1; }, 200))
        return true;
    qWarning("no magnifier showed after Ctrl+Shift+P; the program shows windows %s; screenshot kept in %s",
        qPrintable(shownWindows().join(u' ')), qPrintable(Window::keepScreenshot(QStringLiteral("no-magnifier"))));
    return false;
}

bool TestPrecisePickX11::waitUntilClosed() const
{
    QStringList windows;
    if (!RealProgram::waitFor([&] { return (windows = magnifierWindows()).isEmpty(); }, 200)) {
        qWarning("after the pick the program still shows windows %s besides its main window",
            qPrintable(windows.join(u' ')));
        return false;
    }
    // Gone from the screen, it is gone from the accessibility bus as soon as
    // the program next answers; two seconds are for a loaded machine.
    if (RealProgram::waitFor([&] { return !magnifierObject(); }, 40))
        return true;
    qWarning("after the pick the magnifier is gone from the screen, but the accessibility bus still lists \"%s\"",
        qPrintable(MagnifierName));
    return false;
}

void TestPrecisePickX11::chooseCell(int cell)
{
    if (cell == mCell)
        return;
    // The wheel steps from the size chosen, whatever a large square makes
    // the magnifier draw: from a square of 1 the two are the same.
    if (mSide != 1)
        chooseSide(1);
    if (mCell == 0) {
        // Back three times reaches 4 from anywhere.
        RealProgram::xdotool({ QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"),
            QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("5") });
        mCell = 4;
    }
    const int steps = int(std::lround(std::log2(double(cell) / mCell)));
    if (steps != 0)
        RealProgram::xdotool({ QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(steps)),
            QStringLiteral("--delay"), QStringLiteral("20"), steps > 0 ? QStringLiteral("4") : QStringLiteral("5") });
    mCell = cell;
}

void TestPrecisePickX11::chooseSide(int side)
{
    if (side == mSide)
        return;
    QStringList keys { QStringLiteral("key") };
    if (mSide == 0) {
        // Fifteen times down reaches 1 from anywhere.
        for (int i = 0; i < LargestSquare / 2; ++i)
            keys << QStringLiteral("minus");
        mSide = 1;
    }
    for (int step = mSide; step != side; step += side > mSide ? 2 : -2)
        keys << (side > mSide ? QStringLiteral("plus") : QStringLiteral("minus"));
    RealProgram::xdotool(keys);
    mSide = side;
}

QString TestPrecisePickX11::viewFault(const View &view) const
{
    const Monitor *monitor = monitorAt(view.hotspot);
    if (!monitor)
        return QStringLiteral("the test's own spot %1 is on no monitor").arg(pointText(view.hotspot));
    const int cell = cellFor(mCell, view.side, *monitor);
    const int across = acrossFor(cell, view.side);
    const int c = int(std::lround(cell * monitor->scale));
    const QStringList windows = magnifierWindows();
    if (windows.size() != 1)
        return QStringLiteral("the program shows %1 windows besides its main window, not one magnifier")
            .arg(windows.size());
    const std::optional<QRect> place = placeOf(windows.first());
    if (!place)
        return QStringLiteral("the magnifier's place cannot be read");
    // Every fault at once, for the report of a failed row; the lines first,
    // which also tell whether the view has caught up with the pointer.
    QStringList faults;
    if (const QString fault = view.linesFault(magnifierLines()); !fault.isEmpty())
        faults << fault;
    const QRect shown = shownSquare(view.hotspot, across);
    const int grid = across * c;
    if (place->width() < grid || place->height() <= grid)
        faults
            << QStringLiteral("it does not hold %1 cells of %2 pixels a side and lines under them").arg(across).arg(c);
    if (!monitor->place.contains(*place))
        faults << QStringLiteral("it is not wholly on the monitor (%1)").arg(rectText(monitor->place));
    if (place->intersects(shown))
        faults << QStringLiteral("it lies over the pixels it shows (%1)").arg(rectText(shown));
    // Right of and below the shown pixels where it fits, else on the other side.
    // Qt places a window in whole logical pixels, so at a scale above 1 the
    // program can land it only up to a logical pixel (rounded up: the
    // scale's ceiling in server pixels) farther from the hotspot.
    const int offset = across / 2 + 1 + Gap;
    const int slack = int(std::ceil(monitor->scale));
    // Along one axis: the hotspot, the window's first and last pixels, the
    // monitor's last one and the shown pixels' first one.
    const auto along = [&](int hotspot, int first, int last, int monitorLast, int shownFirst, const char *after,
                           const char *before) {
        if (hotspot + offset + (last - first + 1) + slack <= monitorLast + 1) {
            if (first < hotspot + offset || first > hotspot + offset + slack)
                faults << QStringLiteral("it does not start %1 pixels %2 the hotspot (up to %3 more)")
                              .arg(offset)
                              .arg(QLatin1String(after))
                              .arg(slack);
        } else if (last >= shownFirst) {
            faults << QStringLiteral("it is not wholly %1 the pixels it shows (%2)")
                          .arg(QLatin1String(before), rectText(shown));
        }
    };
    along(view.hotspot.x(), place->left(), place->right(), monitor->place.right(), shown.left(), "right of", "left of");
    along(view.hotspot.y(), place->top(), place->bottom(), monitor->place.bottom(), shown.top(), "below", "above");

    const QImage shot = view.cells ? rootImage(QRect(place->topLeft(), QSize(grid, grid))) : QImage();
    if (view.cells && shot.isNull())
        faults << QStringLiteral("its cells cannot be read from the screen");
    if (!shot.isNull()) {
        const auto at
            = [&](int x, int y) { return reinterpret_cast<const QRgb *>(shot.constScanLine(y))[x] & 0xFFFFFF; };
        // The first pixel of each kind that is wrong.
        const auto cellsFault = [&]() -> QString {
            for (int j = 0; j < across; ++j)
                for (int i = 0; i < across; ++i) {
                    const QPoint source = view.hotspot + QPoint(i - across / 2, j - across / 2);
                    const QRgb expected = screenColour(source).value_or(OffMonitorColour);
                    for (int y = j * c + 1; y < (j + 1) * c - 1; ++y)
                        for (int x = i * c + 1; x < (i + 1) * c - 1; ++x)
                            if (at(x, y) != expected)
                                return QStringLiteral("it has %1 at %2 of it, inside cell (%3, %4), which shows the "
                                                      "pixel at %5: %6")
                                    .arg(hexText(rgbAt(shot, { x, y })), pointText({ x, y }))
                                    .arg(i)
                                    .arg(j)
                                    .arg(pointText(source), hexText(expected));
                }
            return {};
        };
        const auto ringFault = [&](QRect ring, QRgb colour, const QString &whose) -> QString {
            for (int y = ring.top(); y <= ring.bottom(); ++y)
                for (int x = ring.left(); x <= ring.right(); ++x)
                    if ((x == ring.left() || x == ring.right() || y == ring.top() || y == ring.bottom())
                        && at(x, y) != colour)
                        return QStringLiteral("it has %1 at %2 of it, on the ring of %3, not %4")
                            .arg(hexText(rgbAt(shot, { x, y })), pointText({ x, y }), whose, hexText(colour));
            return {};
        };
        const int middle = across / 2 * c;
        const int first = (across / 2 - view.side / 2) * c;
        for (const QString &fault : { cellsFault(),
                 ringFault(QRect(middle, middle, c, c), ringColourFor(*screenColour(view.hotspot)),
                     QStringLiteral("the hotspot's cell")),
                 view.side > 1 ? ringFault(QRect(first, first, view.side * c, view.side * c), ringColourFor(view.mean),
                     QStringLiteral("the sampled square"))
                               : QString() })
            if (!fault.isEmpty())
                faults << fault;
    }
    if (faults.isEmpty())
        return {};
    return QStringLiteral("with the hotspot at %1 on %2, %3 cells of %4 pixels: the magnifier (%5): %6")
        .arg(pointText(view.hotspot), monitor->name)
        .arg(across)
        .arg(c)
        .arg(rectText(*place), faults.join(QStringLiteral("; ")));
}

bool TestPrecisePickX11::waitForView(const View &view) const
{
    // The lines first, cheap to read, which in most checks tell once the
    // program has taken the pointer's new place (the pick starts over the
    // window's background, unlike any spot); then the whole view, which the
    // same change moves and paints: a passing check takes a frame or two of
    // the 40 tries allowed.
    QString fault;
    RealProgram::waitFor([&] { return (fault = view.linesFault(magnifierLines())).isEmpty(); }, 200);
    if (RealProgram::waitFor([&] { return (fault = viewFault(view)).isEmpty(); }, 40))
        return true;
    qWarning("%s; screenshot kept in %s", qPrintable(fault),
        qPrintable(Window::keepScreenshot(QStringLiteral("magnifier"))));
    return false;
}

bool TestPrecisePickX11::pickAndCheck(QPoint hotspot, int side)
{
    std::vector<Channels> pixels;
    for (const QRgb pixel : sampled(hotspot, side))
        pixels.push_back(channelsOf(pixel));
    const QRgb mean = rounded(linearMean(pixels));
    if (shownSquare(hotspot, acrossFor(cellFor(mCell, side, *monitorAt(hotspot)), side)).intersects(mWindowPlace)) {
        qWarning("the test's own spot %s would show the program's window", qPrintable(pointText(hotspot)));
        return false;
    }
    Window::moveToScreen(hotspot);
    return waitForView({ hotspot, side,
        exactly({ hexText(mean) + QStringLiteral(", ") + NamedColours::expectedName(mean), sideText(side) }), true,
        mean });
}

bool TestPrecisePickX11::fieldNotReading(QRgb colour)
{
    // Within 1 a channel: a converted colour is expected only that closely.
    const std::optional<QRgb> read = rgbOfNumber(colourField());
    if (!read || !withinOne(*read, colour))
        return true;
    if (!startPick())
        return false;
    Window::moveToScreen(mRootSpot);
    if (!RealProgram::waitFor([&] { return magnifierLines().value(0).startsWith(hexText(RootColour)); }, 200))
        return false;
    Window::click(1);
    return waitForColourField(numberText(RootColour)) && waitUntilClosed();
}

void TestPrecisePickX11::take(Take how)
{
    switch (how) {
    case Take::Click: Window::click(1); break;
    case Take::Return: Window::key(QStringLiteral("Return")); break;
    case Take::ShiftClick:
        RealProgram::xdotool({ QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("click"),
            QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("shift") });
        break;
    case Take::ShiftReturn: Window::key(QStringLiteral("shift+Return")); break;
    }
}

void TestPrecisePickX11::magnifierShowsTheScreen_data()
{
    QTest::addColumn<QPoint>("hotspot");
    QTest::addColumn<int>("cell");
    // The first row is the program's first pick: 8 pixels a cell, unchosen.
    // A row with the size of the row before chooses nothing: the size holds
    // from one pick to the next.
    const auto row
        = [&](const char *tag, const QString &where, int cell) { QTest::newRow(tag) << spot(where) << cell; };
    if (mTwoMonitors) {
        row("8 at first, columns on the left", QStringLiteral("columns on the left"), 8);
        row("4, rows on the right", QStringLiteral("rows on the right"), 4);
        row("16, black and white on the right", QStringLiteral("black and white on the right"), 16);
        row("32, square on the left", QStringLiteral("square on the left"), 32);
        row("32 held, checks on the right", QStringLiteral("checks on the right"), 32);
        row("8, desktop's top-left corner: grey off it", QStringLiteral("top-left corner"), 8);
        row("8, left monitor's right edge: to the left, the right monitor's pixels shown",
            QStringLiteral("left monitor's right edge"), 8);
        row("16, right monitor's left edge: the left monitor's pixels shown",
            QStringLiteral("right monitor's left edge"), 16);
        row("8, right monitor's bottom edge: above, grey below it", QStringLiteral("right monitor's bottom edge"), 8);
        row("4, right monitor's bottom-right corner: left and above",
            QStringLiteral("right monitor's bottom-right corner"), 4);
    } else {
        row("8 at first, columns", QStringLiteral("columns"), 8);
        row("4, rows", QStringLiteral("rows"), 4);
        row("16, black and white", QStringLiteral("black and white"), 16);
        row("32, square", QStringLiteral("square"), 32);
        row("32 held, checks", QStringLiteral("checks"), 32);
        row("8, top-left corner: grey off the screen", QStringLiteral("top-left corner"), 8);
        row("8, right edge: to the left", QStringLiteral("right edge"), 8);
        row("16, bottom edge: above", QStringLiteral("bottom edge"), 16);
        row("4, bottom-right corner: left and above", QStringLiteral("bottom-right corner"), 4);
    }
}

void TestPrecisePickX11::magnifierShowsTheScreen()
{
    QFETCH(QPoint, hotspot);
    QFETCH(int, cell);
    QVERIFY(!shownSquare(hotspot, acrossFor(4, 1)).intersects(mWindowPlace));
    QVERIFY(startPick());
    chooseSide(1);
    chooseCell(cell);
    QVERIFY(pickAndCheck(hotspot, 1));
    Window::key(QStringLiteral("Escape"));
    QVERIFY(waitUntilClosed());
}

void TestPrecisePickX11::magnifierFollowsThePointer()
{
    // One pick: a move, the arrow keys (which move the pointer), and a move
    // onto another monitor where there is one, each followed.
    const QPoint first = spot(mTwoMonitors ? QStringLiteral("rows on the left") : QStringLiteral("rows"));
    const QPoint other
        = spot(mTwoMonitors ? QStringLiteral("green and grey on the right") : QStringLiteral("green and grey"));
    QVERIFY(startPick());
    chooseSide(1);
    chooseCell(8);
    QVERIFY(pickAndCheck(first, 1));
    for (const QString &keys : { QStringLiteral("Right"), QStringLiteral("shift+Down") }) {
        const QPoint before = pointer();
        Window::key(keys);
        QPoint after;
        QVERIFY2(RealProgram::waitFor([&] { return (after = pointer()) != before; }, 200),
            qPrintable(keys + QStringLiteral(" did not move the pointer")));
        QVERIFY2(pickAndCheck(after, 1), qPrintable(QStringLiteral("after ") + keys));
    }
    QVERIFY(pickAndCheck(other, 1));
    Window::key(QStringLiteral("Escape"));
    QVERIFY(waitUntilClosed());
}

void TestPrecisePickX11::magnifierCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("takes");
    QTest::newRow("left click") << QStringLiteral("click 1") << true;
    QTest::newRow("Return") << QStringLiteral("key Return") << true;
    QTest::newRow("Escape") << QStringLiteral("key Escape") << false;
    QTest::newRow("right button") << QStringLiteral("click 3") << false;
}

void TestPrecisePickX11::magnifierCloses()
{
    QFETCH(QString, how);
    QFETCH(bool, takes);
    const QPoint at = spot(mTwoMonitors ? QStringLiteral("square on the right") : QStringLiteral("square"));
    const QRgb colour = *screenColour(at);
    QVERIFY(fieldNotReading(colour));
    const QString before = colourField();
    QVERIFY(startPick());
    chooseCell(8);
    chooseSide(1);
    QVERIFY(pickAndCheck(at, 1));
    RealProgram::xdotool(how.split(u' '));
    QVERIFY(waitUntilClosed());
    if (takes)
        QVERIFY(waitForColourField(numberText(colour)));
    else
        QCOMPARE(colourField(), before);
}

void TestPrecisePickX11::squareSizeKeys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("side");
    const auto times = [](const QString &key, int n) {
        QStringList keys;
        for (int i = 0; i < n; ++i)
            keys << key;
        return keys;
    };
    QTest::newRow("plus") << QStringList { QStringLiteral("plus") } << 1 << 3;
    QTest::newRow("equal") << QStringList { QStringLiteral("equal") } << 3 << 5;
    QTest::newRow("keypad plus") << QStringList { QStringLiteral("KP_Add") } << 5 << 7;
    QTest::newRow("minus") << QStringList { QStringLiteral("minus") } << 7 << 5;
    QTest::newRow("keypad minus") << QStringList { QStringLiteral("KP_Subtract") } << 5 << 3;
    QTest::newRow("held for the next pick") << QStringList() << 3 << 3;
    // Fourteen steps reach 31 from 3; the fifteenth keeps it.
    QTest::newRow("31 the largest") << times(QStringLiteral("plus"), 15) << 3 << 31;
    QTest::newRow("1 the smallest") << times(QStringLiteral("minus"), 16) << 31 << 1;
}

void TestPrecisePickX11::squareSizeKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(int, from);
    QFETCH(int, side);
    const QPoint at = spot(mTwoMonitors ? QStringLiteral("checks on the right") : QStringLiteral("checks"));
    QVERIFY(startPick());
    chooseCell(8);
    chooseSide(from);
    if (!keys.isEmpty())
        RealProgram::xdotool(QStringList { QStringLiteral("key") } + keys);
    mSide = side;
    QVERIFY(pickAndCheck(at, side));
    Window::key(QStringLiteral("Escape"));
    QVERIFY(waitUntilClosed());
}

void TestPrecisePickX11::averageOfTheSquare_data()
{
    QTest::addColumn<QPoint>("hotspot");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("cell");
    QTest::addColumn<Take>("how");
    const auto row = [&](const char *tag, const QString &where, int side, int cell, Take how) {
        QTest::newRow(tag) << spot(where) << side << cell << how;
    };
    if (mTwoMonitors) {
        row("3 × 3 of columns on the left", QStringLiteral("columns on the left"), 3, 8, Take::Click);
        row("5 × 5 of checks on the right, Return", QStringLiteral("checks on the right"), 5, 8, Take::Return);
        row("31 × 31 of black and white on the left", QStringLiteral("black and white on the left"), 31, 8,
            Take::Click);
        // 32 chosen: 35 cells of 32 are wider than half a monitor, and so are
        // 35 of 16: the cells are 8.
        row("31 × 31 of rows on the right, 32 chosen", QStringLiteral("rows on the right"), 31, 32, Take::Return);
        row("7 × 7 at the right monitor's bottom edge: the rows below it on no monitor",
            QStringLiteral("right monitor's bottom edge"), 7, 8, Take::Click);
        row("5 × 5 across the two monitors", QStringLiteral("right monitor's left edge"), 5, 8, Take::Click);
        row("5 × 5 at the desktop's top-left corner", QStringLiteral("top-left corner"), 5, 8, Take::Return);
        row("9 × 9 at the right monitor's bottom-right corner", QStringLiteral("right monitor's bottom-right corner"),
            9, 8, Take::Click);
    } else {
        row("3 × 3 of columns", QStringLiteral("columns"), 3, 8, Take::Click);
        row("5 × 5 of black and white, Return", QStringLiteral("black and white"), 5, 8, Take::Return);
        row("7 × 7 of rows", QStringLiteral("rows"), 7, 8, Take::Click);
        row("31 × 31 of black and white", QStringLiteral("black and white"), 31, 8, Take::Click);
        // 32 chosen: at scale 1 the cells are 16 (35 of 32 are more than half
        // the screen's 1600), at 1.5 and 2 they are 8.
        row("31 × 31 of rows, 32 chosen", QStringLiteral("rows"), 31, 32, Take::Return);
        row("5 × 5 at the top-left corner: only the pixels on the screen", QStringLiteral("top-left corner"), 5, 8,
            Take::Click);
        row("7 × 7 at the bottom-right corner", QStringLiteral("bottom-right corner"), 7, 8, Take::Return);
    }
}

void TestPrecisePickX11::averageOfTheSquare()
{
    QFETCH(QPoint, hotspot);
    QFETCH(int, side);
    QFETCH(int, cell);
    QFETCH(Take, how);
    QVERIFY(!shownSquare(hotspot, side + 4).intersects(mWindowPlace));

    // The test's own mean, clear of rounding ties, and unlike the mean of the
    // encoded values, which a pick averaging those would take.
    const std::vector<QRgb> pixels = sampled(hotspot, side);
    std::vector<Channels> channels;
    Channels plain {};
    for (const QRgb pixel : pixels) {
        channels.push_back(channelsOf(pixel));
        plain[0] += qRed(pixel) / double(pixels.size());
        plain[1] += qGreen(pixel) / double(pixels.size());
        plain[2] += qBlue(pixel) / double(pixels.size());
    }
    const Channels exact = linearMean(channels);
    QVERIFY(clearOfTies(exact));
    const QRgb mean = rounded(exact);
    QVERIFY(mean != rounded(plain));
    QVERIFY(fieldNotReading(mean));

    QVERIFY(startPick());
    chooseCell(cell);
    chooseSide(side);
    QVERIFY(pickAndCheck(hotspot, side));
    // The caption previews the same colour.
    QString said;
    QVERIFY2(RealProgram::waitFor(
                 [&] { return (said = captionDescription()).startsWith(hexText(mean) + QStringLiteral(",")); }, 200),
        qPrintable(QStringLiteral("the caption is described as \"%1\"").arg(said)));
    take(how);
    QVERIFY(waitForColourField(numberText(mean)));
    QVERIFY(waitUntilClosed());
}

void TestPrecisePickX11::profileConverts_data()
{
    QTest::addColumn<QPoint>("hotspot");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("rootProperty"); // empty: none
    QTest::addColumn<Profile>("rootProfile");
    QTest::addColumn<uint>("rootType");
    QTest::addColumn<Profile>("outputProfile"); // on the hotspot's monitor's output
    QTest::addColumn<Take>("how");
    // The profile that applies at the hotspot: the output's, else the root's
    // of that monitor's number.
    QTest::addColumn<Profile>("applies");
    const QString first = QStringLiteral("_ICC_PROFILE");
    const QString second = QStringLiteral("_ICC_PROFILE_1");
    const uint cardinal = XCB_ATOM_CARDINAL;
    const auto row = [&](const char *tag, const QString &where, int side, const QString &root, Profile rootProfile,
                         uint type, Profile output, Take how, Profile applies) {
        QTest::newRow(tag) << spot(where) << side << root << rootProfile << type << output << how << applies;
    };
    if (mTwoMonitors) {
        const QString right = QStringLiteral("profile square on the right");
        const QString rightChecks = QStringLiteral("profile checks on the right");
        const QString left = QStringLiteral("profile square on the left");
        row("_ICC_PROFILE_1, right monitor, click", right, 1, second, Profile::AdobeWide, cardinal, Profile::None,
            Take::Click, Profile::AdobeWide);
        row("_ICC_PROFILE_1, right monitor, 5 × 5, Return", rightChecks, 5, second, Profile::AdobeWide, cardinal,
            Profile::None, Take::Return, Profile::AdobeWide);
        row("_ICC_PROFILE_1 typed INTEGER", right, 1, second, Profile::AdobeWide, uint(XCB_ATOM_INTEGER), Profile::None,
            Take::Click, Profile::AdobeWide);
        row("_ICC_PROFILE_1, Shift and click take the screen's values", rightChecks, 3, second, Profile::AdobeWide,
            cardinal, Profile::None, Take::ShiftClick, Profile::AdobeWide);
        row("_ICC_PROFILE_1, Shift and Return take the screen's values", right, 1, second, Profile::AdobeWide, cardinal,
            Profile::None, Take::ShiftReturn, Profile::AdobeWide);
        row("_ICC_PROFILE_1, the left monitor has none", left, 1, second, Profile::AdobeWide, cardinal, Profile::None,
            Take::Click, Profile::None);
        row("_ICC_PROFILE, left monitor", left, 1, first, Profile::Rec2020Wide, cardinal, Profile::None, Take::Click,
            Profile::Rec2020Wide);
        row("_ICC_PROFILE, the right monitor has none", right, 1, first, Profile::Rec2020Wide, cardinal, Profile::None,
            Take::Click, Profile::None);
        row("DUMMY1's output", right, 1, QString(), Profile::None, cardinal, Profile::Rec2020Wide, Take::Click,
            Profile::Rec2020Wide);
        row("DUMMY1's output before _ICC_PROFILE_1", rightChecks, 3, second, Profile::AdobeWide, cardinal,
            Profile::Rec2020Wide, Take::Return, Profile::Rec2020Wide);
    } else {
        const QString square = QStringLiteral("profile square");
        const QString checks = QStringLiteral("profile checks");
        row("_ICC_PROFILE, click", square, 1, first, Profile::AdobeWide, cardinal, Profile::None, Take::Click,
            Profile::AdobeWide);
        row("_ICC_PROFILE, 5 × 5, Return", checks, 5, first, Profile::AdobeWide, cardinal, Profile::None, Take::Return,
            Profile::AdobeWide);
        row("_ICC_PROFILE typed INTEGER", square, 1, first, Profile::AdobeWide, uint(XCB_ATOM_INTEGER), Profile::None,
            Take::Click, Profile::AdobeWide);
        row("_ICC_PROFILE, Shift and click take the screen's values", checks, 3, first, Profile::AdobeWide, cardinal,
            Profile::None, Take::ShiftClick, Profile::AdobeWide);
        row("_ICC_PROFILE, Shift and Return take the screen's values", square, 1, first, Profile::AdobeWide, cardinal,
            Profile::None, Take::ShiftReturn, Profile::AdobeWide);
        row("_ICC_PROFILE_1 is no monitor's", square, 1, second, Profile::AdobeWide, cardinal, Profile::None,
            Take::Click, Profile::None);
        row("the output's", square, 1, QString(), Profile::None, cardinal, Profile::Rec2020Wide, Take::Click,
            Profile::Rec2020Wide);
        row("the output's before _ICC_PROFILE", checks, 3, first, Profile::AdobeWide, cardinal, Profile::Rec2020Wide,
            Take::Return, Profile::Rec2020Wide);
    }
}

void TestPrecisePickX11::profileConverts()
{
    QFETCH(QPoint, hotspot);
    QFETCH(int, side);
    QFETCH(QString, rootProperty);
    QFETCH(Profile, rootProfile);
    QFETCH(uint, rootType);
    QFETCH(Profile, outputProfile);
    QFETCH(Take, how);
    QFETCH(Profile, applies);
    const Monitor *monitor = monitorAt(hotspot);
    QVERIFY(monitor);
    const bool shifted = how == Take::ShiftClick || how == Take::ShiftReturn;

    // The screen's own mean, and the test's own conversion of each pixel.
    const std::vector<QRgb> pixels = sampled(hotspot, side);
    std::vector<Channels> device;
    std::vector<Channels> converted;
    // Where none applies, the one set, which a pick must not use.
    const Profile set = applies != Profile::None ? applies : rootProfile != Profile::None ? rootProfile : outputProfile;
    const Conversion conversion(mProfiles[set]);
    QVERIFY(conversion.valid());
    for (const QRgb pixel : pixels) {
        device.push_back(channelsOf(pixel));
        converted.push_back(conversion(pixel));
        // Well inside sRGB's gamut: how a pick clips cannot matter.
        for (const double channel : converted.back())
            QVERIFY(channel > 0.02 && channel < 0.98);
    }
    const Channels exact = linearMean(device);
    QVERIFY(clearOfTies(exact));
    const QRgb screen = rounded(exact);
    const QRgb through = rounded(linearMean(converted));
    // The profile changes the colour by more than the leeway.
    QVERIFY(!withinOne(screen, through));
    const bool converts = applies != Profile::None;
    const QRgb expected = converts && !shifted ? through : screen;
    QVERIFY(fieldNotReading(converts ? through : screen));
    QVERIFY(fieldNotReading(screen));

    if (!rootProperty.isEmpty())
        QVERIFY(setProperty(rootProperty, mProfiles[rootProfile], rootType, nullptr));
    if (outputProfile != Profile::None)
        QVERIFY(setProperty(QStringLiteral("_ICC_PROFILE"), mProfiles[outputProfile], XCB_ATOM_CARDINAL, monitor));

    QVERIFY(startPick());
    chooseCell(8);
    chooseSide(side);
    Window::moveToScreen(hotspot);
    // The lines: the colour a click takes now, within 1 a channel of the
    // test's own conversion and named for itself; with a profile, what it is
    // and the screen's own colour.
    std::optional<QRgb> shown;
    const auto linesFault = [&](const QStringList &lines) -> QString {
        const QString read = lines.join(QStringLiteral("\\n"));
        const QString first = lines.value(0);
        const QRegularExpressionMatch hex = QRegularExpression(QStringLiteral("^#([0-9A-F]{6}), ")).match(first);
        if (!hex.hasMatch())
            return QStringLiteral("the magnifier reads \"%1\"").arg(read);
        shown = hex.captured(1).toUInt(nullptr, 16);
        QStringList expectedLines { hexText(*shown) + QStringLiteral(", ") + NamedColours::expectedName(*shown),
            sideText(side) };
        if (converts)
            expectedLines << ThroughProfileLine
                          << QString::fromLatin1(applies == Profile::AdobeWide ? AdobeDescription : Rec2020Description)
                          << QStringLiteral("screen ") + hexText(screen);
        if (lines != expectedLines || !withinOne(*shown, converts ? through : screen)
            || (!converts && *shown != screen))
            return QStringLiteral("the magnifier reads \"%1\", not \"%2\" with the colour within 1 of %3")
                .arg(read, expectedLines.join(QStringLiteral("\\n")), hexText(converts ? through : screen));
        return {};
    };
    QVERIFY(waitForView({ hotspot, side, linesFault, !converts, screen }));
    take(how);
    QVERIFY(shown);
    QVERIFY(waitForColourField(numberText(shifted ? screen : *shown)));
    QVERIFY(withinOne(*rgbOfNumber(colourField()), expected));
    QVERIFY(waitUntilClosed());
}

void TestPrecisePickX11::badProfileIgnored_data()
{
    QTest::addColumn<Profile>("profile");
    QTest::addColumn<bool>("onOutput");
    QTest::newRow("random bytes, on the output") << Profile::RandomBytes << true;
    QTest::newRow("truncated header, on the root") << Profile::TruncatedHeader << false;
    QTest::newRow("zero length, on the output") << Profile::ZeroLength << true;
    QTest::newRow("grey, on the root") << Profile::Grey << false;
    QTest::newRow("CMYK, on the output") << Profile::Cmyk << true;
    QTest::newRow("larger than 64 MiB, on the root") << Profile::TooLarge << false;
}

void TestPrecisePickX11::badProfileIgnored()
{
    QFETCH(Profile, profile);
    QFETCH(bool, onOutput);
    // Where the test's good profiles change the colour (profileConverts).
    const QPoint hotspot
        = spot(mTwoMonitors ? QStringLiteral("profile square on the right") : QStringLiteral("profile square"));
    const Monitor *monitor = monitorAt(hotspot);
    QVERIFY(monitor);
    const QRgb screen = *screenColour(hotspot);
    QVERIFY(fieldNotReading(screen));
    const QString rootProperty
        = monitor->index == 0 ? QStringLiteral("_ICC_PROFILE") : QStringLiteral("_ICC_PROFILE_%1").arg(monitor->index);
    QVERIFY(setProperty(onOutput ? QStringLiteral("_ICC_PROFILE") : rootProperty, mProfiles[profile], XCB_ATOM_CARDINAL,
        onOutput ? monitor : nullptr));

    QVERIFY(startPick());
    chooseCell(8);
    chooseSide(1);
    Window::moveToScreen(hotspot);
    QVERIFY(waitForView({ hotspot, 1,
        exactly({ hexText(screen) + QStringLiteral(", ") + NamedColours::expectedName(screen), sideText(1),
            UnreadableProfileLine }),
        true, screen }));
    Window::click(1);
    QVERIFY(waitForColourField(numberText(screen)));
    QVERIFY(waitUntilClosed());
}

int main(int argc, char *argv[])
{
    // The test reads the screen in the server's own pixels, whatever the
    // server's resolution says; the program is told its own scale.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    TestPrecisePickX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_precisepick_x11.moc"
