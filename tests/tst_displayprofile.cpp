// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
// A monitor's ICC profile as an X server publishes it: the bytes refused for
// each way they can be wrong, quietly, and a good profile's conversion to sRGB
// against the colours worked out by hand (tests/profiletruths.h). The
// profiles are made here with Little CMS, so the test needs no profile
// installed on the machine.

#include "pixels/displayprofile.h"

#include "profiletruths.h"

#include <QTest>

#include <random>

using namespace ProfileTruths;

Q_DECLARE_METATYPE(DisplayProfile::Refusal)

namespace {

// Little CMS's complaints made outside a context of the program's own. The
// program's reading must never reach this: its own context keeps them quiet.
int GlobalComplaints = 0;

void CountComplaint(cmsContext, cmsUInt32Number, const char *)
{
    ++GlobalComplaints;
}

std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    return { reinterpret_cast<const std::uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size()) };
}

// The profile's size field, the first four bytes, big-endian.
QByteArray WithSizeField(QByteArray bytes, quint32 size)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((size >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

QByteArray RandomBytes(qsizetype count)
{
    std::mt19937 generator(20260101);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(count, '\0');
    for (char &b : bytes)
        b = static_cast<char>(byte(generator));
    return bytes;
}

// An output (printer) profile of CMYK, as a printer's maker ships it: a
// lookup table from the four inks to Lab, with two points on each ink's axis.
QByteArray CmykPrinterProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    // Lab's encoding in 16 bits: L 0 .. 100 over 0 .. 0xFFFF, a and b 0 at
    // 0x8080. Paper is white; any ink makes it black, which is plenty for a
    // profile that must only be told apart by its colour space.
    std::array<cmsUInt16Number, 16 * 3> table {};
    for (std::size_t node = 0; node < 16; ++node) {
        table[3 * node] = node == 0 ? 0xFFFF : 0;
        table[3 * node + 1] = 0x8080;
        table[3 * node + 2] = 0x8080;
    }
    // An ICC lookup (lutAtoBType) has curves on both sides of its table;
    // these are straight.
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table.data()));
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    Describe(profile, QStringLiteral("Four inks"));
    return Saved(profile);
}

QByteArray GreyProfile()
{
    const cmsCIExyY d65 { 0.3127, 0.3290, 1 };
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(&d65, curve);
    cmsFreeToneCurve(curve);
    return Saved(profile);
}

// A profile of the display class and RGB whose tags are missing altogether.
QByteArray EmptyDisplayProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(profile, cmsSigDisplayClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigXYZData);
    return Saved(profile);
}

// The good profile followed by zeros up to `size` bytes: a size field that
// says less than the bytes leaves the rest as padding, so only the count of
// bytes can refuse it.
QByteArray PaddedTo(std::size_t size)
{
    QByteArray bytes = MatrixProfile();
    bytes.append(QByteArray(static_cast<qsizetype>(size) - bytes.size(), '\0'));
    return bytes;
}

} // namespace

class TestDisplayProfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void refused_data();
    void refused();
    void accepted_data();
    void accepted();
    void converts_data();
    void converts();
    void convertsWhenMoved();
};

void TestDisplayProfile::initTestCase()
{
    cmsSetLogErrorHandler(CountComplaint);
    // The count does see Little CMS's complaints made in its global context:
    // a reading that used that context would be caught.
    const QByteArray noise = RandomBytes(4096);
    cmsHPROFILE opened = cmsOpenProfileFromMem(WithSizeField(noise, 4096).constData(), 4096);
    QVERIFY(!opened);
    QVERIFY(GlobalComplaints > 0);
    QVERIFY(!MatrixProfile().isEmpty());
}

void TestDisplayProfile::refused_data()
{
    // The bytes, or, when "padTo" is above 0, the good profile padded with
    // zeros to that many bytes (made when the row runs, not kept in the table).
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("padTo");
    QTest::addColumn<DisplayProfile::Refusal>("refusal");

    using R = DisplayProfile::Refusal;
    const QByteArray good = MatrixProfile();
    const QByteArray noise = RandomBytes(4096);
    QTest::newRow("empty") << QByteArray() << qsizetype(0) << R::Empty;
    // One byte more than the largest taken: refused on its size, though the
    // profile in it is good.
    QTest::newRow("64 MiB and 1 byte") << QByteArray() << static_cast<qsizetype>(DisplayProfile::LargestProfile + 1)
                                       << R::TooLarge;
    QTest::newRow("random bytes") << noise << qsizetype(0) << R::Unreadable;
    // Past the size check, so that Little CMS itself has to find no
    // profile there ('acsp' missing at byte 36).
    QTest::newRow("random bytes, size field true") << WithSizeField(noise, 4096) << qsizetype(0) << R::Unreadable;
    QByteArray unsigned_ = good;
    unsigned_[36] = 'x';
    QTest::newRow("signature broken") << unsigned_ << qsizetype(0) << R::Unreadable;
    QTest::newRow("header cut at 100 bytes") << good.left(100) << qsizetype(0) << R::Unreadable;
    // Its size field says the whole profile, its bytes hold the header and a
    // little more: the tags past the cut are not there to read.
    QTest::newRow("cut at 200 bytes, size field whole") << good.left(200) << qsizetype(0) << R::Unreadable;
    QTest::newRow("size field one byte longer")
        << WithSizeField(good, static_cast<quint32>(good.size() + 1)) << qsizetype(0) << R::Unreadable;
    QTest::newRow("size field under a header") << WithSizeField(good, 127) << qsizetype(0) << R::Unreadable;
    // Read as far as the field says, the header alone: not even a tag count.
    QTest::newRow("size field a header alone") << WithSizeField(good, 128) << qsizetype(0) << R::Unreadable;
    QTest::newRow("size field zero") << WithSizeField(good, 0) << qsizetype(0) << R::Unreadable;

    QTest::newRow("grey") << GreyProfile() << qsizetype(0) << R::NotRgb;
    // Lab's own abstract profile.
    QTest::newRow("Lab") << Saved(cmsCreateLab4Profile(nullptr)) << qsizetype(0) << R::NotRgb;
    QTest::newRow("CMYK printer") << CmykPrinterProfile() << qsizetype(0) << R::NotRgb;
    // A display's class, so that only its colour space tells.
    Making cmykDisplay;
    cmykDisplay.colourSpace = cmsSigCmykData;
    QTest::newRow("CMYK in a display's header") << MatrixProfile(cmykDisplay) << qsizetype(0) << R::NotRgb;

    Making printer;
    printer.deviceClass = cmsSigOutputClass;
    QTest::newRow("RGB printer") << MatrixProfile(printer) << qsizetype(0) << R::NotDisplay;
    Making scanner;
    scanner.deviceClass = cmsSigInputClass;
    QTest::newRow("RGB scanner") << MatrixProfile(scanner) << qsizetype(0) << R::NotDisplay;
    Making abstract;
    abstract.deviceClass = cmsSigAbstractClass;
    QTest::newRow("RGB abstract") << MatrixProfile(abstract) << qsizetype(0) << R::NotDisplay;

    QTest::newRow("display without tags") << EmptyDisplayProfile() << qsizetype(0) << R::NoTransform;
    Making noGreen;
    noGreen.without = cmsSigGreenColorantTag;
    QTest::newRow("green colorant missing") << MatrixProfile(noGreen) << qsizetype(0) << R::NoTransform;
    Making noCurve;
    noCurve.without = cmsSigBlueTRCTag;
    QTest::newRow("blue curve missing") << MatrixProfile(noCurve) << qsizetype(0) << R::NoTransform;
}

void TestDisplayProfile::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, padTo);
    QFETCH(DisplayProfile::Refusal, refusal);

    if (padTo > 0)
        bytes = PaddedTo(static_cast<std::size_t>(padTo));
    // Every row but the first has bytes: a profile the test failed to make
    // would be refused as empty, for the wrong reason.
    QVERIFY(!bytes.isEmpty() || refusal == DisplayProfile::Refusal::Empty);
    GlobalComplaints = 0;
    const DisplayProfileReading reading = DisplayProfile::Read(Bytes(bytes));
    QVERIFY(!reading.profile);
    QCOMPARE(reading.refusal, refusal);
    QCOMPARE(GlobalComplaints, 0);
}

void TestDisplayProfile::accepted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("padTo");
    QTest::addColumn<QString>("description");

    QTest::newRow("wide gamut display") << MatrixProfile() << qsizetype(0) << QStringLiteral("Wide gamut, gamma 1.8");
    // Past ASCII: cmsGetProfileInfoASCII would give '?' for each.
    Making french;
    french.description = QStringLiteral("Écran large — γ 1,8");
    QTest::newRow("description past ASCII")
        << MatrixProfile(french) << qsizetype(0) << QStringLiteral("Écran large — γ 1,8");
    Making nameless;
    nameless.description.reset();
    QTest::newRow("no description") << MatrixProfile(nameless) << qsizetype(0) << QString();
    // A colour space's profile assigned to a monitor in that space's mode.
    Making space;
    space.deviceClass = cmsSigColorSpaceClass;
    QTest::newRow("RGB colour space") << MatrixProfile(space) << qsizetype(0)
                                      << QStringLiteral("Wide gamut, gamma 1.8");
    QTest::newRow("64 MiB exactly, padded") << QByteArray() << static_cast<qsizetype>(DisplayProfile::LargestProfile)
                                            << QStringLiteral("Wide gamut, gamma 1.8");
}

void TestDisplayProfile::accepted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, padTo);
    QFETCH(QString, description);

    if (padTo > 0)
        bytes = PaddedTo(static_cast<std::size_t>(padTo));
    GlobalComplaints = 0;
    const DisplayProfileReading reading = DisplayProfile::Read(Bytes(bytes));
    QVERIFY(reading.profile);
    QCOMPARE(reading.refusal, DisplayProfile::Refusal::None);
    QCOMPARE(reading.profile->description(), description);
    QCOMPARE(GlobalComplaints, 0);

    // Each converts as the wide-gamut monitor shows a colour.
    const ColourWord device = MakeColourWord(200, 100, 50);
    SrgbColour converted;
    reading.profile->toSrgb(std::span(&device, 1), std::span(&converted, 1));
    const Vector expected = WideToSrgb(device);
    QVERIFY(qAbs(converted.red - expected[0]) < 1e-4);
    QVERIFY(qAbs(converted.green - expected[1]) < 1e-4);
    QVERIFY(qAbs(converted.blue - expected[2]) < 1e-4);
}

void TestDisplayProfile::converts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ColourWord>("device");
    // The encoded sRGB expected, 0 .. 1.
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");

    const QByteArray wide = MatrixProfile();
    const auto wideRow = [&wide](const char *tag, ColourWord device) {
        const Vector expected = WideToSrgb(device);
        QTest::newRow(tag) << wide << device << expected[0] << expected[1] << expected[2];
    };
    wideRow("wide, black", MakeColourWord(0, 0, 0));
    // The monitor's white is sRGB's.
    wideRow("wide, white", MakeColourWord(255, 255, 255));
    // Gamma 1.8 is lighter than sRGB's curve: 128 shows as about 0.541, not 0.502.
    wideRow("wide, grey 128", MakeColourWord(128, 128, 128));
    // The red, green and blue of one colour in their own places: a word read
    // with its bytes the other way round converts (50, 100, 200).
    wideRow("wide, orange", MakeColourWord(200, 100, 50));
    wideRow("wide, dark blue-green", MakeColourWord(10, 40, 30));
    // The monitor's full red and green lie outside sRGB: red is 1.40 in
    // sRGB's linear light, green's red -0.40, each held to 0 .. 1.
    wideRow("wide, full red held to sRGB", MakeColourWord(255, 0, 0));
    wideRow("wide, full green held to sRGB", MakeColourWord(0, 255, 0));
    wideRow("wide, mid green", MakeColourWord(60, 160, 90));

    // A monitor that is sRGB shows each colour as its own number.
    const QByteArray own = Saved(cmsCreate_sRGBProfile());
    QTest::newRow("sRGB, orange") << own << MakeColourWord(200, 100, 50) << 200 / 255.0 << 100 / 255.0 << 50 / 255.0;
    QTest::newRow("sRGB, dark") << own << MakeColourWord(3, 7, 11) << 3 / 255.0 << 7 / 255.0 << 11 / 255.0;
}

void TestDisplayProfile::converts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ColourWord, device);
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);

    const DisplayProfileReading reading = DisplayProfile::Read(Bytes(bytes));
    QVERIFY(reading.profile);
    // The colour in the middle of a batch longer than one of the unit's
    // runs, between others, so that a batch converted out of place, or only
    // its first run, is seen.
    std::vector<ColourWord> batch(600, MakeColourWord(17, 230, 90));
    batch[1] = device;
    batch[300] = device;
    batch[599] = device;
    std::vector<SrgbColour> converted(batch.size());
    reading.profile->toSrgb(batch, converted);

    // To a ten-thousandth: the profile stores its colorants and the curve's
    // exponent in 16.16 fixed point (steps of 1.5e-5), and Little CMS's sRGB
    // takes its white from a temperature of 6504 K, a hundred-thousandth
    // from 0.3127, 0.3290. Reading 8 bits instead of doubles, or the 8-bit
    // device values not divided by 255, are off by far more.
    for (const std::size_t at : { std::size_t { 1 }, std::size_t { 300 }, std::size_t { 599 } }) {
        const SrgbColour &c = converted[at];
        const QString shown = QStringLiteral("at %1: %2 %3 %4, expected %5 %6 %7")
                                  .arg(at)
                                  .arg(c.red, 0, 'f', 6)
                                  .arg(c.green, 0, 'f', 6)
                                  .arg(c.blue, 0, 'f', 6)
                                  .arg(red, 0, 'f', 6)
                                  .arg(green, 0, 'f', 6)
                                  .arg(blue, 0, 'f', 6);
        QVERIFY2(qAbs(c.red - red) < 1e-4, qPrintable(shown));
        QVERIFY2(qAbs(c.green - green) < 1e-4, qPrintable(shown));
        QVERIFY2(qAbs(c.blue - blue) < 1e-4, qPrintable(shown));
        // Within 1 of 255 when shown as 8 bits, however the doubles round.
        QVERIFY2(qAbs(std::lround(c.red * 255) - std::lround(red * 255)) <= 1, qPrintable(shown));
        QVERIFY2(qAbs(std::lround(c.green * 255) - std::lround(green * 255)) <= 1, qPrintable(shown));
        QVERIFY2(qAbs(std::lround(c.blue * 255) - std::lround(blue * 255)) <= 1, qPrintable(shown));
    }
}

void TestDisplayProfile::convertsWhenMoved()
{
    const QByteArray bytes = MatrixProfile();
    DisplayProfileReading reading = DisplayProfile::Read(Bytes(bytes));
    QVERIFY(reading.profile);
    // Moved twice, over a profile of its own: the handles go with it, and
    // the one it replaces is let go (LeakSanitizer sees a leak, AddressSanitizer
    // a handle let go twice).
    DisplayProfile moved = std::move(*reading.profile);
    reading.profile.reset();
    Making space;
    space.deviceClass = cmsSigColorSpaceClass;
    space.description = QStringLiteral("another");
    const QByteArray otherBytes = MatrixProfile(space);
    DisplayProfileReading other = DisplayProfile::Read(Bytes(otherBytes));
    QVERIFY(other.profile);
    *other.profile = std::move(moved);
    QCOMPARE(other.profile->description(), QStringLiteral("Wide gamut, gamma 1.8"));

    const ColourWord device = MakeColourWord(60, 160, 90);
    SrgbColour converted;
    other.profile->toSrgb(std::span(&device, 1), std::span(&converted, 1));
    const Vector expected = WideToSrgb(device);
    QVERIFY(qAbs(converted.green - expected[1]) < 1e-4);
}

QTEST_GUILESS_MAIN(TestDisplayProfile)
#include "tst_displayprofile.moc"
