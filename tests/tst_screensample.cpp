// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
// The mean colour of a square of screen pixels around the pointer, taken in
// linear light over the pixels that lie on a monitor. The expected colours
// are literals worked out by hand where they are round (black and white half
// each is 188), otherwise worked out here from the patch with sRGB's curve
// written out in tests/profiletruths.h; through a monitor's profile, from
// the monitor's colours worked out by hand there too.

#include "pixels/displayprofile.h"
#include "pixels/screensample.h"

#include "profiletruths.h"

#include <QTest>

#include <functional>
#include <random>

using namespace ProfileTruths;

Q_DECLARE_METATYPE(ScreenPatch)

namespace {

// What the program reads around the pointer: 35 × 35 pixels.
constexpr int PatchSide = 35;

constexpr ColourWord Black = MakeColourWord(0, 0, 0);
constexpr ColourWord White = MakeColourWord(255, 255, 255);
constexpr ColourWord Orange = MakeColourWord(230, 120, 20);
constexpr ColourWord Teal = MakeColourWord(0x12, 0xAB, 0x94);

// A patch whose pixel `dx` right and `dy` down from the hotspot is
// colour(dx, dy).
ScreenPatch Drawn(int side, const std::function<ColourWord(int, int)> &colour)
{
    ScreenPatch patch;
    patch.side = side;
    const int half = side / 2;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            patch.pixels.push_back(colour(dx, dy));
            patch.shown.push_back(1);
        }
    return patch;
}

// `a` on the hotspot and on every second column from it, `b` between.
ScreenPatch Columns(int side, ColourWord a, ColourWord b)
{
    return Drawn(side, [=](int dx, int) { return dx % 2 == 0 ? a : b; });
}

ScreenPatch Rows(int side, ColourWord a, ColourWord b)
{
    return Drawn(side, [=](int, int dy) { return dy % 2 == 0 ? a : b; });
}

// A chequerboard with `a` on the hotspot.
ScreenPatch Checks(int side, ColourWord a, ColourWord b)
{
    return Drawn(side, [=](int dx, int dy) { return (dx + dy) % 2 == 0 ? a : b; });
}

ScreenPatch Noise(int side)
{
    std::mt19937 generator(35);
    std::uniform_int_distribution<int> channel(0, 255);
    return Drawn(
        side, [&](int, int) { return MakeColourWord(channel(generator), channel(generator), channel(generator)); });
}

// The patch with the pixels for which hidden(dx, dy) holds off every monitor.
ScreenPatch Hiding(ScreenPatch patch, const std::function<bool(int, int)> &hidden)
{
    const int half = patch.side / 2;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx)
            if (hidden(dx, dy))
                patch.shown[static_cast<std::size_t>((dy + half) * patch.side + dx + half)] = 0;
    return patch;
}

// Off the monitors, a colour that would show in any mean it got into.
ScreenPatch HidingAs(ScreenPatch patch, ColourWord offScreen, const std::function<bool(int, int)> &hidden)
{
    const int half = patch.side / 2;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx)
            if (hidden(dx, dy))
                patch.pixels[static_cast<std::size_t>((dy + half) * patch.side + dx + half)] = offScreen;
    return Hiding(std::move(patch), hidden);
}

// The mean the square of `sampleSide` around the hotspot should have: each
// shown pixel as linear light by `linear`, the mean of each channel, encoded.
std::optional<ColourWord> MeanByHand(
    const ScreenPatch &patch, int sampleSide, const std::function<Vector(ColourWord)> &linear)
{
    const int half = patch.side / 2;
    const int reach = sampleSide / 2;
    Vector sum {};
    int count = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const auto at = static_cast<std::size_t>((half + dy) * patch.side + half + dx);
            if (!patch.shown[at])
                continue;
            const Vector light = linear(patch.pixels[at]);
            for (std::size_t c = 0; c < 3; ++c)
                sum[c] += light[c];
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    return MakeColourWord(EncodeTo8Bits(sum[0] / count), EncodeTo8Bits(sum[1] / count), EncodeTo8Bits(sum[2] / count));
}

Vector SrgbLinear(ColourWord word)
{
    return { Decode(ChannelRed(word) / 255.0), Decode(ChannelGreen(word) / 255.0), Decode(ChannelBlue(word) / 255.0) };
}

QString Shown(std::optional<ColourWord> colour)
{
    if (!colour)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 %2 %3").arg(ChannelRed(*colour)).arg(ChannelGreen(*colour)).arg(ChannelBlue(*colour));
}

} // namespace

class TestScreenSample : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mean_data();
    void mean();
    void throughProfile_data();
    void throughProfile();
};

void TestScreenSample::mean_data()
{
    QTest::addColumn<ScreenPatch>("patch");
    QTest::addColumn<int>("sampleSide");
    QTest::addColumn<bool>("found");
    QTest::addColumn<ColourWord>("expected");

    const auto byHand = [](const char *tag, const ScreenPatch &patch, int sampleSide) {
        const std::optional<ColourWord> mean = MeanByHand(patch, sampleSide, SrgbLinear);
        QTest::newRow(tag) << patch << sampleSide << mean.has_value() << mean.value_or(0);
    };
    const auto literal = [](const char *tag, const ScreenPatch &patch, int sampleSide, ColourWord expected) {
        QTest::newRow(tag) << patch << sampleSide << true << expected;
    };
    const auto nothing = [](const char *tag, const ScreenPatch &patch, int sampleSide) {
        QTest::newRow(tag) << patch << sampleSide << false << ColourWord { 0 };
    };

    const ScreenPatch noise = Noise(PatchSide);
    // The hotspot's own pixel, every bit of it, among pixels all different.
    literal("side 1 is the hotspot", noise, 1, noise.pixels[noise.index(PatchSide / 2, PatchSide / 2)]);
    literal("side 1 is the hotspot, patch of 3", Noise(3), 1, Noise(3).pixels[4]);

    // Black and white, half each (the checks' 5 black and 4 white less one
    // black corner, off the monitors): linear 0.5 is 187.5 encoded, 188. The
    // mean of the encoded values would be 128.
    literal("checks, 3, 4 black 4 white is 188",
        Hiding(Checks(PatchSide, Black, White), [](int dx, int dy) { return dx == -1 && dy == -1; }), 3,
        MakeColourWord(188, 188, 188));
    // 3 white columns of 9 pixels: linear 1/3, encoded 156.19. The mean of
    // the encoded values would be 85.
    literal(
        "columns, 3, white on the hotspot is 156", Columns(PatchSide, White, Black), 3, MakeColourWord(156, 156, 156));
    // 4 white of 9: linear 4/9, encoded 177.86.
    literal(
        "checks, 3, black on the hotspot is 178", Checks(PatchSide, Black, White), 3, MakeColourWord(178, 178, 178));
    // 15 white of 25: linear 0.6, encoded 203.3.
    literal("rows, 5, white on the hotspot is 203", Rows(PatchSide, White, Black), 5, MakeColourWord(203, 203, 203));

    byHand("columns, 5, black on the hotspot", Columns(PatchSide, Black, White), 5);
    byHand("rows, 31", Rows(PatchSide, White, Black), 31);
    byHand("checks, 31", Checks(PatchSide, Black, White), 31);
    // Every pixel the program reads, the square as wide as the patch.
    byHand("checks, 35, the whole patch", Checks(PatchSide, White, Black), 35);
    byHand("orange and teal columns, 3", Columns(PatchSide, Orange, Teal), 3);
    byHand("orange and teal checks, 5", Checks(PatchSide, Orange, Teal), 5);
    byHand("orange and teal rows, 31", Rows(PatchSide, Teal, Orange), 31);
    byHand("noise, 31", noise, 31);
    byHand("noise, 5", noise, 5);

    // The square's own pixels only: a white 3 × 3 in a black ring, and a
    // red column just right of a white 5 × 5, which a square one pixel off
    // centre would take in.
    literal("ring outside the square left out",
        Drawn(5, [](int dx, int dy) { return std::abs(dx) <= 1 && std::abs(dy) <= 1 ? White : Black; }), 3, White);
    literal("column right of the square left out",
        Drawn(7, [](int dx, int) { return dx == 3 ? MakeColourWord(255, 0, 0) : White; }), 5, White);

    // Off the monitors, the pixels count for nothing, whatever they hold.
    literal("left half off the monitors",
        HidingAs(Checks(PatchSide, White, White), Black, [](int dx, int) { return dx < 0; }), 31, White);
    literal("one pixel of 3 × 3 shown is that pixel",
        HidingAs(Checks(PatchSide, White, Black), White, [](int dx, int dy) { return !(dx == 1 && dy == 0); }), 3,
        Black);
    literal("one coloured pixel of 31 × 31 shown is that pixel",
        HidingAs(Drawn(PatchSide, [](int, int) { return Orange; }), White,
            [](int dx, int dy) { return !(dx == -15 && dy == 15); }),
        31, Orange);
    byHand("checks, 31, top rows and right columns off the monitors",
        Hiding(Checks(PatchSide, Orange, Teal), [](int dx, int dy) { return dy < -6 || dx > 11; }), 31);
    nothing("3 × 3 all off the monitors",
        Hiding(Noise(PatchSide), [](int dx, int dy) { return std::abs(dx) <= 1 && std::abs(dy) <= 1; }), 3);
    nothing("side 1, the hotspot off the monitors",
        Hiding(Noise(PatchSide), [](int dx, int dy) { return dx == 0 && dy == 0; }), 1);
    // The pixels around the hotspot still shown, outside the square.
    nothing("5 × 5 off the monitors, the rest shown",
        Hiding(Noise(PatchSide), [](int dx, int dy) { return std::abs(dx) <= 2 && std::abs(dy) <= 2; }), 5);

    // Requests no caller means: no other square is sampled in their place.
    nothing("sample side 0", noise, 0);
    nothing("sample side -1", noise, -1);
    nothing("sample side even", noise, 4);
    nothing("sample side wider than the patch", noise, 37);
    ScreenPatch even = Checks(PatchSide, Black, White);
    even.side = 34;
    nothing("patch side even", even, 3);
    ScreenPatch short_ = Checks(PatchSide, Black, White);
    short_.pixels.pop_back();
    nothing("patch short of pixels", short_, 3);
    ScreenPatch unmarked = Checks(PatchSide, Black, White);
    unmarked.shown.pop_back();
    nothing("patch short of marks", unmarked, 3);
    nothing("empty patch", ScreenPatch {}, 1);
}

void TestScreenSample::mean()
{
    QFETCH(ScreenPatch, patch);
    QFETCH(int, sampleSide);
    QFETCH(bool, found);
    QFETCH(ColourWord, expected);

    const std::optional<ColourWord> mean = SampleMean(patch, sampleSide, nullptr);
    QCOMPARE(Shown(mean), found ? Shown(expected) : Shown(std::nullopt));
}

void TestScreenSample::throughProfile_data()
{
    QTest::addColumn<ScreenPatch>("patch");
    QTest::addColumn<int>("sampleSide");

    QTest::newRow("side 1, orange hotspot") << Checks(PatchSide, Orange, Teal) << 1;
    QTest::newRow("side 1, noise") << Noise(PatchSide) << 1;
    QTest::newRow("black and white checks, 3") << Checks(PatchSide, Black, White) << 3;
    QTest::newRow("orange and teal columns, 5") << Columns(PatchSide, Orange, Teal) << 5;
    // Colours well inside both gamuts: none of their channels is held to 0
    // or 1, each of which is itself whether decoded or not.
    QTest::newRow("muted columns, 5") << Columns(PatchSide, MakeColourWord(180, 120, 90), MakeColourWord(90, 130, 150))
                                      << 5;
    // The monitor's full red and green, beyond sRGB, held to it before the mean.
    QTest::newRow("full red and green checks, 5")
        << Checks(PatchSide, MakeColourWord(255, 0, 0), MakeColourWord(0, 255, 0)) << 5;
    QTest::newRow("noise, 31") << Noise(PatchSide) << 31;
    QTest::newRow("noise, 31, left columns off the monitors")
        << HidingAs(Noise(PatchSide), White, [](int dx, int) { return dx < -4; }) << 31;
}

void TestScreenSample::throughProfile()
{
    QFETCH(ScreenPatch, patch);
    QFETCH(int, sampleSide);

    const QByteArray bytes = MatrixProfile();
    const DisplayProfileReading reading = DisplayProfile::Read(
        { reinterpret_cast<const std::uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size()) });
    QVERIFY(reading.profile);
    const std::optional<ColourWord> mean = SampleMean(patch, sampleSide, &*reading.profile);
    const std::optional<ColourWord> expected = MeanByHand(patch, sampleSide, WideToLinearSrgb);
    QVERIFY(mean);
    QVERIFY(expected);
    // Within 1 of 255: the profile's colorants are stored to 16.16 fixed
    // point, so a mean on the edge of a step may round the other way.
    const QString shown = Shown(mean) + QStringLiteral(", expected ") + Shown(expected);
    QVERIFY2(std::abs(ChannelRed(*mean) - ChannelRed(*expected)) <= 1, qPrintable(shown));
    QVERIFY2(std::abs(ChannelGreen(*mean) - ChannelGreen(*expected)) <= 1, qPrintable(shown));
    QVERIFY2(std::abs(ChannelBlue(*mean) - ChannelBlue(*expected)) <= 1, qPrintable(shown));
}

QTEST_GUILESS_MAIN(TestScreenSample)
#include "tst_screensample.moc"
