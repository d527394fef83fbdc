// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// A seeded storm of pointer, keyboard and clipboard input on the real form.
//
// Tens of thousands of events, sent the way the platform sends them (mouse
// events to the native window, keys and shortcuts to the colour field), each
// followed by a comparison of the window against a small model of what the
// handlers must have done with it: which pointer events reach the picture
// under its capture rules, what a move, a press or a release writes, which
// texts the colour field takes and which of them must bring up the error box.
// A lost or doubled event shows as a wrong press parity, drag field, label
// colour or error count.
//
// The run is fixed by its seed. A failure names the seed, the event and the
// events before it; TINTOVAR_STORM_SEED, TINTOVAR_STORM_EVENTS and
// TINTOVAR_STORM_SWEEPS repeat or vary it.

#include "shownform.h"

#include "fuzz/referenceparser.h"

#include "app/tform1_testaccess.h"
#include "pixels/colourrule.h"
#include "widgets/errordisplay.h"

#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr int PictureWidth = PictureSize.width();
constexpr int PictureHeight = PictureSize.height();
constexpr int SweptPixels = PictureWidth * PictureHeight;
// QLineEdit's own limit, which the colour field keeps.
constexpr int FieldMaxLength = 32767;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

struct StormSettings
{
    quint32 seed = 20240611;
    // About 25 s in a debug build; the sanitizers make every event about
    // three times as slow, so that build runs a shorter storm.
    int events = Sanitized ? 12000 : 30000;
    // One copy sweep takes seconds even without its pause.
    int sweeps = 1;
    // How often the whole target picture is compared (it is 449 × 295).
    int wholeTargetEvery = 100;

    QString repeat() const
    {
        return QStringLiteral("TINTOVAR_STORM_SEED=%1 TINTOVAR_STORM_EVENTS=%2 TINTOVAR_STORM_SWEEPS=%3")
            .arg(seed)
            .arg(events)
            .arg(sweeps);
    }
};

StormSettings stormSettings()
{
    StormSettings settings;
    bool ok = false;
    if (const quint32 seed = qEnvironmentVariable("TINTOVAR_STORM_SEED").toUInt(&ok); ok)
        settings.seed = seed;
    if (const int events = qEnvironmentVariableIntValue("TINTOVAR_STORM_EVENTS", &ok); ok && events > 0)
        settings.events = events;
    if (const int sweeps = qEnvironmentVariableIntValue("TINTOVAR_STORM_SWEEPS", &ok); ok && sweeps >= 0)
        settings.sweeps = sweeps;
    return settings;
}

// The colour a target pixel takes for colour word c: -1 (no pixel) is black.
QRgb targetColour(qint32 c)
{
    if (c == -1)
        return qRgb(0, 0, 0);
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The desktop hands a handler each coordinate as a 16-bit signed value.
int handlerCoordinate(int v)
{
    return ((v + 32768) % 65536 + 65536) % 65536 - 32768;
}

bool overPicture(QPoint at)
{
    return at.x() >= 0 && at.y() >= 0 && at.x() < PictureWidth && at.y() < PictureHeight;
}

// The decimal text of a 32-bit signed integer: no blanks, no "+", no leading
// zeros, no "-0". Qt's reading takes all of those, so the text must also be
// exactly what Qt writes for the value it read.
bool isIntegerText(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && QString::number(value) == text;
}

QString boxText(const QString &rejected)
{
    return u'\'' + rejected + QStringLiteral("' is not a valid integer value.");
}

// A text short enough for a failure message, with what cannot be read escaped.
QString shown(const QString &text)
{
    QString out;
    for (const QChar ch : QStringView(text).left(40))
        out += ch.unicode() >= 0x20 && ch.unicode() < 0x7F
            ? QString(ch)
            : QStringLiteral("\\u%1").arg(int(ch.unicode()), 4, 16, QChar(u'0'));
    if (text.size() > 40)
        out += QStringLiteral("... (%1 characters)").arg(text.size());
    return u'"' + out + u'"';
}

QString holderName(PointerCapture::Holder holder)
{
    switch (holder) {
    case PointerCapture::Holder::None: return QStringLiteral("nobody");
    case PointerCapture::Holder::Picture: return QStringLiteral("the picture");
    case PointerCapture::Holder::Elsewhere: return QStringLiteral("another place");
    }
    return {};
}

QString buttonName(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return QStringLiteral("left");
    case Qt::RightButton: return QStringLiteral("right");
    case Qt::MiddleButton: return QStringLiteral("middle");
    default: return QStringLiteral("other");
    }
}

// What a field's text becomes when the user inserts `typed` (a key or a
// paste) at the cursor, over the selection: QLineEdit drops what does not
// fit its limit and raises one change when it removed or inserted anything.
struct FieldState
{
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
    int cursor = 0;

    bool hasSelection() const { return selectionLength > 0; }
    QString withoutSelection() const { return QString(text).remove(selectionStart, selectionLength); }
};

std::optional<QString> afterInsert(const FieldState &field, const QString &typed)
{
    QString text = field.text;
    int at = field.cursor;
    bool changed = false;
    if (field.hasSelection()) {
        text = field.withoutSelection();
        at = field.selectionStart;
        changed = true;
    }
    if (const int room = FieldMaxLength - int(text.size()); room != 0) {
        text.insert(at, QStringView(typed).left(room));
        changed = true;
    }
    return changed ? std::optional(text) : std::nullopt;
}

std::optional<QString> afterBackspace(const FieldState &field)
{
    if (field.hasSelection())
        return field.withoutSelection();
    if (field.cursor > 0)
        return QString(field.text).remove(field.cursor - 1, 1);
    return std::nullopt;
}

// The texts here hold no character that joins its neighbour into one
// grapheme (no CR LF pair, combining mark or surrogate), so Delete takes one.
std::optional<QString> afterDelete(const FieldState &field)
{
    if (field.hasSelection())
        return field.withoutSelection();
    if (field.cursor < field.text.size())
        return QString(field.text).remove(field.cursor, 1);
    return std::nullopt;
}

// What the handlers must do, worked out apart from the window: the picture's
// capture rules, the press counter and drag ends, every field's text, the
// label's colour, the error boxes and the target picture.
class Model
{
public:
    using Holder = PointerCapture::Holder;

    // Pointer events in picture coordinates, as the platform delivers them:
    // a press or release away from where the pointer is first moves it there,
    // as an event of its own; a move to where it already is is no event.
    void move(QPoint at)
    {
        if (pointer == at)
            return;
        pointer = at;
        if (holder == Holder::Picture || (holder == Holder::None && overPicture(at)))
            probe(at);
        else if (overPicture(at))
            ++tally.blockedMoves;
    }
    void press(Qt::MouseButton button, QPoint at)
    {
        move(at);
        bool reaches = holder == Holder::Picture;
        if (holder == Holder::None) {
            if (button == Qt::LeftButton)
                holder = overPicture(at) ? Holder::Picture : Holder::Elsewhere;
            reaches = overPicture(at);
        }
        if (reaches)
            markPress(at);
        else if (overPicture(at))
            ++tally.blockedPresses;
    }
    void release(Qt::MouseButton button, QPoint at)
    {
        move(at);
        const Holder before = holder;
        if (button == Qt::LeftButton)
            holder = Holder::None;
        if (before == Holder::Picture || (before == Holder::None && overPicture(at)))
            markRelease(at);
    }
    // Another window took the pointer (a context menu opened).
    void captureTakenAway()
    {
        if (holder == Holder::Picture) {
            ++tally.capturesTakenAway;
            markRelease(QPoint(-1, -1));
        }
        holder = Holder::None;
    }

    // The colour field's text changed to `text`: its handler runs once.
    void colourFieldChanged(const QString &text)
    {
        fields[QStringLiteral("Edit3")] = text;
        colourFieldChanges << text;
        ++tally.colourFieldChanges;
        // Read by the reference reading, not by the parser under test.
        const std::optional<std::int32_t> read = ReferenceParser::referenceRead(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.constData()), text.size()));
        if (read) {
            label = *read;
        } else {
            errors << boxText(text);
            ++tally.errorBoxes;
        }
    }

    // The copy sweep. Its opening reading is the sweep's first pixel, (0, 0).
    void sweep()
    {
        const qint32 c0 = sourcePixel(0, 0);
        label = c0;
        writeColourField(QString::number(c0));
        qint32 c = 0;
        for (int x = 0; x < PictureWidth; ++x)
            for (int y = 0; y < PictureHeight; ++y) {
                c = sourcePixel(x, y);
                writeTarget(x, y, c);
            }
        written.clear();
        fields[QStringLiteral("Edit4")] = QString::number(c);
        writeChannels(c);
        fields[QStringLiteral("Edit1")] = QString::number(PictureWidth - 1);
        fields[QStringLiteral("Edit2")] = QString::number(PictureHeight - 1);
        ++sweeps;
    }

    // Expected state.
    Holder holder = Holder::None;
    int pressCount = 0;
    QHash<QString, QString> fields { { QStringLiteral("Edit1"), QStringLiteral("10") },
        { QStringLiteral("Edit2"), QStringLiteral("10") }, { QStringLiteral("Edit3"), QStringLiteral("100") },
        { QStringLiteral("Edit4"), QString() }, { QStringLiteral("Edit5"), QString() },
        { QStringLiteral("Edit6"), QString() }, { QStringLiteral("Edit7"), QString() },
        { QStringLiteral("Edit8"), QStringLiteral("Edit8") }, { QStringLiteral("Edit9"), QStringLiteral("Edit9") },
        { QStringLiteral("Edit10"), QStringLiteral("Edit10") } };
    qint32 label = ColourValueWindowText;
    QImage target; // none until the first write
    int sweeps = 0;
    QString clipboard;

    // How much of each the storm has made the handlers do, for its report.
    struct Tally
    {
        int moves = 0;
        int movesOffPicture = 0; // reported through the capture of a left press
        int blockedMoves = 0; // over the picture, held off by a capture elsewhere
        int presses = 0;
        int blockedPresses = 0;
        int releases = 0;
        int colourFieldChanges = 0;
        int errorBoxes = 0;
        int capturesTakenAway = 0; // while the picture held the pointer
    } tally;

    // What the latest event must have caused; the storm empties these after each check.
    QStringList colourFieldChanges;
    QStringList errors;
    QList<QPoint> written;

private:
    void probe(QPoint at)
    {
        const int X = handlerCoordinate(at.x());
        const int Y = handlerCoordinate(at.y());
        ++tally.moves;
        if (!overPicture(at))
            ++tally.movesOffPicture;
        const qint32 c = sourcePixel(X, Y);
        writeChannels(c);
        label = c;
        fields[QStringLiteral("Edit1")] = QString::number(X);
        fields[QStringLiteral("Edit2")] = QString::number(Y);
        writeColourField(QString::number(c));
        writeTarget(X, Y, c);
    }
    void markPress(QPoint at)
    {
        ++tally.presses;
        pressX = handlerCoordinate(at.x());
        pressY = handlerCoordinate(at.y());
        if (++pressCount == 1) {
            fields[QStringLiteral("Edit1")] = QString::number(pressX);
        } else {
            fields[QStringLiteral("Edit2")] = QString::number(pressY);
            pressCount = 0;
        }
    }
    void markRelease(QPoint at)
    {
        ++tally.releases;
        fields[QStringLiteral("Edit4")] = QString::number(pressX);
        fields[QStringLiteral("Edit5")] = QString::number(pressY);
        fields[QStringLiteral("Edit6")] = QString::number(handlerCoordinate(at.x()));
        fields[QStringLiteral("Edit7")] = QString::number(handlerCoordinate(at.y()));
    }
    void writeChannels(qint32 c)
    {
        const auto c32 = quint32(c);
        fields[QStringLiteral("Edit8")] = QString::number(c32 & 0xFF);
        fields[QStringLiteral("Edit9")] = QString::number((c32 >> 8) & 0xFF);
        fields[QStringLiteral("Edit10")] = QString::number((c32 >> 16) & 0xFF);
    }
    // A program's write: the same text again raises nothing.
    void writeColourField(const QString &text)
    {
        if (fields.value(QStringLiteral("Edit3")) != text)
            colourFieldChanged(text);
    }
    void writeTarget(int x, int y, qint32 c)
    {
        if (target.isNull()) {
            target = QImage(TargetSize, QImage::Format_RGB32);
            target.fill(Qt::white);
        }
        if (target.rect().contains(x, y)) {
            target.setPixel(x, y, targetColour(c));
            written << QPoint(x, y);
        }
    }

    std::optional<QPoint> pointer;
    // The ends of the latest drag live as long as the process; this storm is
    // the only test here, so they start at 0.
    int pressX = 0;
    int pressY = 0;
};

// Dismisses every context menu, as a user pressing Escape would, and counts
// them: an open menu takes the pointer from the window. It goes once the
// event loop runs, or at once when the pointer reaches it (the second click
// of a double click would otherwise pick the entry under the pointer).
class MenuDismisser : public QObject
{
public:
    int opened = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            ++opened;
            QMetaObject::invokeMethod(menu, &QWidget::close, Qt::QueuedConnection);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: menu->close(); return true;
        default: return false;
        }
    }
};

// The event kinds of the storm and how often each comes.
enum class Kind { Move, Press, Release, DoubleClick, Type, Paste, Delete, Interruption };
struct Weighted
{
    Kind kind;
    int weight;
};
constexpr Weighted Mix[] = { { Kind::Move, 46 }, { Kind::Press, 13 }, { Kind::Release, 13 }, { Kind::DoubleClick, 3 },
    { Kind::Type, 13 }, { Kind::Paste, 5 }, { Kind::Delete, 7 }, { Kind::Interruption, 1 } };

class Storm
{
public:
    Storm(ShownForm &shown, const StormSettings &settings)
        : mShown(shown)
        , mRandom(settings.seed)
        , mField(shown.edit("Edit3"))
    {
        TForm1TestAccess::setSweepPace(*mShown.form, { [](const Handlers::SweepReady &ready) { ready(); }, {} });
        QObject::connect(
            mField, &QLineEdit::textChanged, mField, [this](const QString &text) { mColourFieldChanges << text; });
        QObject::connect(mShown.control<QPushButton>("Button1"), &QPushButton::clicked, mField, [this] { ++mSweeps; });
        qApp->installEventFilter(&mMenus);
        QGuiApplication::clipboard()->clear();

        for (int i = 0; i < settings.sweeps; ++i)
            mSweepsDue << int(
                mRandom.bounded(settings.events / 10, std::max(settings.events / 10 + 1, settings.events - 5)));
        for (const char *name : { "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9",
                 "Edit10", "Button1", "Image2", "Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7" })
            mPressable << shown.control(name)->geometry().translated(-PictureOrigin);
        mButton = shown.control("Button1")->geometry().translated(-PictureOrigin);
        mMemo = shown.control("Memo1")->geometry().translated(-PictureOrigin);
        mWindow = shown.form->rect().translated(-PictureOrigin);
    }
    ~Storm() { qApp->removeEventFilter(&mMenus); }

    // Sends one event and returns what it was.
    QString step(int index)
    {
        mWholeTargetDue = false;
        if (mSweepsDue.removeAll(index) > 0)
            ++mSweepsPending;
        if (mSweepsPending > 0) {
            if (mHeld == Qt::NoButton) {
                --mSweepsPending;
                return clickCopyButton();
            }
            return release();
        }
        switch (pick()) {
        case Kind::Move: return move();
        case Kind::Press: return mHeld == AllButtons ? release() : press();
        case Kind::Release: return mHeld == Qt::NoButton ? press() : release();
        case Kind::DoubleClick: return mHeld == AllButtons ? release() : doubleClick();
        case Kind::Type: return type();
        case Kind::Paste: return paste();
        case Kind::Delete: return erase();
        case Kind::Interruption: return interruption();
        }
        return {};
    }

    // Everything the model says of the window after an event; empty when it all holds.
    QStringList faults(bool wholeTarget)
    {
        QCoreApplication::processEvents();
        QStringList faults;

        const int pressCount = mShown.form->pressCount();
        if (pressCount != 0 && pressCount != 1)
            faults << QStringLiteral("PressCount is %1").arg(pressCount);
        if (pressCount != mModel.pressCount)
            faults << QStringLiteral("PressCount is %1, expected %2").arg(pressCount).arg(mModel.pressCount);
        const PointerCapture::Holder holder = mShown.pointer()->capture().holder();
        if (holder != mModel.holder)
            faults
                << QStringLiteral("pointer held by %1, expected %2").arg(holderName(holder), holderName(mModel.holder));

        for (const char *name :
            { "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10" }) {
            const QLatin1StringView field(name);
            const QString actual = mShown.text(name);
            const QString expected = mModel.fields.value(field);
            if (actual != expected)
                faults << QStringLiteral("%1 reads %2, expected %3").arg(field, shown(actual), shown(expected));
            // Apart from their texts at start, these fields hold numbers only.
            const bool untouched = actual.isEmpty() || actual == field;
            if (field != QLatin1StringView("Edit3") && !untouched && !isIntegerText(actual))
                faults << QStringLiteral("%1 reads %2, not an integer").arg(field, shown(actual));
        }

        const qint32 label = mShown.label()->colourValue();
        if (label != mModel.label)
            faults << QStringLiteral("label colour %1, expected %2").arg(label).arg(mModel.label);

        if (mColourFieldChanges != mModel.colourFieldChanges)
            faults << QStringLiteral("colour field changed %1 times (%2), expected %3 (%4)")
                          .arg(mColourFieldChanges.size())
                          .arg(shown(mColourFieldChanges.join(u'|')))
                          .arg(mModel.colourFieldChanges.size())
                          .arg(shown(mModel.colourFieldChanges.join(u'|')));
        if (mShown.errors != mModel.errors)
            faults << QStringLiteral("%1 error boxes (%2), expected %3 (%4)")
                          .arg(mShown.errors.size())
                          .arg(shown(mShown.errors.join(u'|')))
                          .arg(mModel.errors.size())
                          .arg(shown(mModel.errors.join(u'|')));
        for (const QString &title : std::as_const(mShown.titles))
            if (title != mTitle)
                faults << QStringLiteral("error box titled %1, expected %2").arg(shown(title), shown(mTitle));

        const TargetSurface &target = mShown.target();
        if (target.exists() != !mModel.target.isNull())
            faults << (target.exists() ? QStringLiteral("target made too early") : QStringLiteral("no target made"));
        if (target.exists() && !mModel.target.isNull()) {
            for (const QPoint p : std::as_const(mModel.written)) {
                const QRgb actual = target.image().pixel(p);
                // What the source shows there; below and right of it, the black of "no pixel".
                const QRgb source = targetColour(sourcePixel(p.x(), p.y()));
                if (actual != source || actual != mModel.target.pixel(p))
                    faults << QStringLiteral("target pixel (%1, %2) is %3, expected %4")
                                  .arg(p.x())
                                  .arg(p.y())
                                  .arg(actual, 8, 16)
                                  .arg(source, 8, 16);
            }
            if (wholeTarget || mWholeTargetDue)
                faults << wholeTargetFaults(target.image());
        }

        if (mSweeps != mModel.sweeps)
            faults << QStringLiteral("%1 copy sweeps, expected %2").arg(mSweeps).arg(mModel.sweeps);
        const int lines = mShown.control<QPlainTextEdit>("Memo1")->blockCount();
        if (lines != 1 + mModel.sweeps * SweptPixels)
            faults << QStringLiteral("log has %1 lines after %2 sweeps").arg(lines).arg(mModel.sweeps);

        mColourFieldChanges.clear();
        mModel.colourFieldChanges.clear();
        mShown.errors.clear();
        mShown.titles.clear();
        mModel.errors.clear();
        mModel.written.clear();
        return faults;
    }

    int sweeps() const { return mSweeps; }
    QString report() const
    {
        const Model::Tally &t = mModel.tally;
        return QStringLiteral("picture moves %1 (%2 off it, captured; %3 held off), presses %4 (%5 held off), "
                              "releases %6 (%7 at the loss of the pointer); colour field changes %8, error boxes %9; "
                              "context menus %10")
            .arg(t.moves)
            .arg(t.movesOffPicture)
            .arg(t.blockedMoves)
            .arg(t.presses)
            .arg(t.blockedPresses)
            .arg(t.releases)
            .arg(t.capturesTakenAway)
            .arg(t.colourFieldChanges)
            .arg(t.errorBoxes)
            .arg(mMenus.opened);
    }

private:
    static constexpr Qt::MouseButtons AllButtons = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;

    int number(int from, int to) { return int(mRandom.bounded(from, to + 1)); } // from..to
    bool chance(int percent) { return int(mRandom.bounded(100)) < percent; }

    Kind pick()
    {
        int total = 0;
        for (const Weighted &w : Mix)
            total += w.weight;
        int roll = number(0, total - 1);
        for (const Weighted &w : Mix) {
            if (roll < w.weight)
                return w.kind;
            roll -= w.weight;
        }
        return Kind::Move;
    }

    // Points, in picture coordinates.
    QPoint onPicture() { return { number(0, PictureWidth - 1), number(0, PictureHeight - 1) }; }
    QPoint nearPictureEdge()
    {
        const int x = chance(50) ? number(-2, 2) : PictureWidth + number(-3, 2);
        const int y = chance(50) ? number(-2, 2) : PictureHeight + number(-3, 2);
        switch (number(0, 2)) {
        case 0: return { x, number(-2, PictureHeight + 2) };
        case 1: return { number(-2, PictureWidth + 2), y };
        default: return { x, y };
        }
    }
    QPoint inWindow() { return { number(mWindow.left(), mWindow.right()), number(mWindow.top(), mWindow.bottom()) }; }
    QPoint onControl()
    {
        const QRect r = mPressable.at(number(0, int(mPressable.size()) - 1));
        return { number(r.left(), r.right()), number(r.top(), r.bottom()) };
    }
    QPoint outsideWindow()
    {
        for (;;) {
            const QPoint p { number(-600, 1400), number(-600, 1200) };
            if (!mWindow.contains(p))
                return p;
        }
    }
    // Beyond what 16 bits hold: the handlers see the point wrapped.
    QPoint farAway() { return { number(-70000, 70000), number(-70000, 70000) }; }

    // QTest reads window point (0, 0) as "the middle of the window".
    static QPoint sendable(QPoint p) { return p + PictureOrigin == QPoint(0, 0) ? QPoint(p.x(), p.y() + 1) : p; }

    QPoint movePoint()
    {
        const int roll = number(0, 99);
        if (roll < 40)
            return onPicture();
        if (roll < 52)
            return nearPictureEdge();
        if (roll < 75)
            return inWindow();
        if (roll < 95)
            return outsideWindow();
        return farAway();
    }
    // Where a button goes down. Never on the log: a press on its selected
    // text starts a drag and drop, whose loop waits for a real pointer.
    QPoint pressPoint(Qt::MouseButton button, bool clicking = false)
    {
        for (;;) {
            const int roll = number(0, 99);
            QPoint p;
            if (roll < 42)
                p = onPicture();
            else if (roll < 52)
                p = nearPictureEdge();
            else if (roll < 80)
                p = onControl();
            else if (roll < 92 || mHeld == Qt::NoButton)
                p = inWindow(); // with nothing held, a press lands only in the window
            else
                p = chance(80) ? outsideWindow() : farAway();
            if (mMemo.contains(p))
                continue;
            // A left click on the copy button starts a sweep.
            if (clicking && button == Qt::LeftButton && mButton.contains(p))
                continue;
            return sendable(p);
        }
    }
    // A left button pressed on the copy button may come up anywhere but there.
    QPoint releasePoint(Qt::MouseButton button)
    {
        for (;;) {
            const QPoint p = chance(70) ? pressPoint(button) : movePoint();
            if (button == Qt::LeftButton && mButton.contains(p))
                continue;
            return sendable(p);
        }
    }
    Qt::MouseButton someButton(Qt::MouseButtons among)
    {
        QList<Qt::MouseButton> buttons;
        for (const Qt::MouseButton b : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton })
            if (among & b)
                buttons << b;
        return buttons.at(number(0, int(buttons.size()) - 1));
    }
    QString at(QPoint p) const { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); }
    QString held() const
    {
        QStringList names;
        for (const Qt::MouseButton b : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton })
            if (mHeld & b)
                names << buttonName(b);
        return names.isEmpty() ? QStringLiteral("nothing held") : names.join(u'+') + QStringLiteral(" held");
    }

    // A context menu that opened during the event took the pointer away.
    void afterPointerEvent(int menusBefore)
    {
        if (mMenus.opened == menusBefore)
            return;
        mModel.captureTakenAway();
        QCoreApplication::processEvents();
        activateAgain();
    }
    // When another window goes, the desktop hands activation back to ours.
    void activateAgain()
    {
        mShown.form->activateWindow();
        if (!QTest::qWaitForWindowActive(mShown.form.get()))
            qWarning("the window did not become active again");
    }

    QString move()
    {
        const QPoint p = sendable(movePoint());
        const QString what = QStringLiteral("move to %1, %2").arg(at(p), held());
        mModel.move(p);
        mShown.moveTo(p);
        return what;
    }
    QString press()
    {
        const Qt::MouseButton button = someButton(AllButtons & ~mHeld);
        const QPoint p = pressPoint(button);
        const QString what = QStringLiteral("%1 press at %2, %3").arg(buttonName(button), at(p), held());
        mModel.press(button, p);
        const int menus = mMenus.opened;
        mShown.press(p, button);
        mHeld |= button;
        afterPointerEvent(menus);
        return what;
    }
    QString release()
    {
        const Qt::MouseButton button = someButton(mHeld);
        const QPoint p = releasePoint(button);
        const QString what = QStringLiteral("%1 release at %2, %3").arg(buttonName(button), at(p), held());
        mModel.release(button, p);
        mShown.release(p, button);
        mHeld &= ~Qt::MouseButtons(button);
        return what;
    }
    QString doubleClick()
    {
        const Qt::MouseButton button = someButton(AllButtons & ~mHeld);
        const QPoint p = pressPoint(button, true);
        const QString what = QStringLiteral("%1 double click at %2, %3").arg(buttonName(button), at(p), held());
        for (int i = 0; i < 2; ++i) {
            mModel.press(button, p);
            mModel.release(button, p);
        }
        const int menus = mMenus.opened;
        QTest::mouseDClick(mShown.window(), button, Qt::NoModifier, PictureOrigin + p);
        afterPointerEvent(menus);
        return what;
    }
    // Another window comes up over ours and goes, with whatever buttons held:
    // the pointer is taken from the window while it is there.
    QString interruption()
    {
        const QString what = QStringLiteral("a modal dialog comes and goes, %1").arg(held());
        mModel.captureTakenAway();
        QDialog modal(mShown.form.get());
        modal.setModal(true);
        modal.show();
        if (!QTest::qWaitForWindowExposed(&modal))
            qWarning("the modal dialog was not shown");
        modal.close();
        QCoreApplication::processEvents();
        activateAgain();
        return what;
    }
    QString clickCopyButton()
    {
        const QPoint p = mButton.center();
        mModel.press(Qt::LeftButton, p);
        mModel.release(Qt::LeftButton, p);
        mModel.sweep();
        mWholeTargetDue = true;
        QTest::mouseClick(mShown.window(), Qt::LeftButton, Qt::NoModifier, PictureOrigin + p);
        return QStringLiteral("click on Copy-Image at %1 (copy sweep)").arg(at(p));
    }

    // Keyboard and clipboard, into the colour field, which the user has
    // clicked into or selected in somehow.
    FieldState prepareField()
    {
        mField->setFocus();
        const int length = int(mField->text().size());
        switch (number(0, 9)) {
        case 0:
        case 1:
        case 2: break;
        case 3:
        case 4:
        case 5: mField->selectAll(); break;
        case 6:
        case 7: mField->end(false); break;
        case 8: mField->setCursorPosition(number(0, length)); break;
        default: {
            const int start = number(0, length);
            mField->setSelection(start, number(0, length - start));
        }
        }
        return fieldState();
    }
    FieldState fieldState() const
    {
        FieldState state;
        state.text = mModel.fields.value(QStringLiteral("Edit3"));
        const auto inText = [&state](int i) { return std::clamp(i, 0, int(state.text.size())); };
        state.cursor = inText(mField->cursorPosition());
        if (mField->hasSelectedText()) {
            state.selectionStart = inText(mField->selectionStart());
            state.selectionLength
                = inText(state.selectionStart + int(mField->selectedText().size())) - state.selectionStart;
        }
        return state;
    }
    QString where(const FieldState &s) const
    {
        return s.hasSelection() ? QStringLiteral("over %1..%2 of %3")
                                      .arg(s.selectionStart)
                                      .arg(s.selectionStart + s.selectionLength)
                                      .arg(shown(s.text))
                                : QStringLiteral("at %1 of %2").arg(s.cursor).arg(shown(s.text));
    }
    void expectEdit(const std::optional<QString> &after)
    {
        if (after)
            mModel.colourFieldChanged(*after);
    }

    QChar typedCharacter()
    {
        static const QString alphabet
            = QStringLiteral("0123456789abcdefABCDEFxX$+- .,eEgz'") + QChar(0x00A0) + QChar(0x00B2) + QChar(0x2212);
        const int roll = number(0, 99);
        if (roll < 45)
            return QChar(u'0' + number(0, 9));
        if (roll < 85)
            return alphabet.at(number(0, int(alphabet.size()) - 1));
        // Digits of other scripts: Arabic-Indic, Eastern Arabic-Indic, Devanagari, fullwidth.
        static const char16_t zeros[] = { 0x0660, 0x06F0, 0x0966, 0xFF10 };
        return QChar(char16_t(zeros[number(0, 3)] + number(0, 9)));
    }
    void sendKey(QChar ch)
    {
        if (ch.unicode() < 0x80)
            QTest::keyClick(mField, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, mField, Qt::Key(ch.unicode()), QString(ch), Qt::NoModifier);
    }
    QString type()
    {
        const FieldState before = prepareField();
        QString typed;
        for (int n = number(1, 5); n > 0; --n)
            typed += typedCharacter();
        for (const QChar ch : std::as_const(typed)) {
            expectEdit(afterInsert(fieldState(), QString(ch)));
            sendKey(ch);
        }
        return QStringLiteral("type %1 %2").arg(shown(typed), where(before));
    }
    QString paste()
    {
        const FieldState before = prepareField();
        QString clip = mModel.clipboard;
        const bool fresh = chance(80);
        if (fresh) {
            clip = hostileText();
            mModel.clipboard = clip;
            QGuiApplication::clipboard()->setText(clip);
        }
        if (!clip.isEmpty() || before.hasSelection())
            expectEdit(afterInsert(before, clip));
        QTest::keySequence(mField, QKeySequence::Paste);
        return QStringLiteral("paste %1%2 %3")
            .arg(fresh ? QString() : QStringLiteral("again "), shown(clip), where(before));
    }
    QString erase()
    {
        FieldState before = prepareField();
        switch (number(0, 3)) {
        case 0:
            expectEdit(afterBackspace(before));
            QTest::keyClick(mField, Qt::Key_Backspace);
            return QStringLiteral("Backspace %1").arg(where(before));
        case 1:
            expectEdit(afterDelete(before));
            QTest::keyClick(mField, Qt::Key_Delete);
            return QStringLiteral("Delete %1").arg(where(before));
        case 2:
            if (before.hasSelection()) {
                mModel.clipboard = before.text.mid(before.selectionStart, before.selectionLength);
                expectEdit(before.withoutSelection());
            }
            QTest::keySequence(mField, QKeySequence::Cut);
            return QStringLiteral("Cut %1").arg(where(before));
        default:
            QTest::keySequence(mField, QKeySequence::SelectAll);
            const FieldState all = fieldState();
            expectEdit(afterDelete(all));
            QTest::keyClick(mField, Qt::Key_Delete);
            return QStringLiteral("select all and Delete %1").arg(where(before));
        }
    }

    // Texts to paste: numbers in every notation the field reads, near its
    // limits and just past them, blanks, signs and prefixes alone, digits of
    // other scripts, control characters, and texts up to the field's length.
    QString hostileText()
    {
        static const QStringList edges { QStringLiteral("2147483647"), QStringLiteral("-2147483648"),
            QStringLiteral("2147483648"), QStringLiteral("-2147483649"), QStringLiteral("$FFFFFFFF"),
            QStringLiteral("$100000000"), QStringLiteral("-$80000000"), QStringLiteral("0x7fffffff"),
            QStringLiteral("x0"), QStringLiteral("0X"), QStringLiteral("$"), QStringLiteral("-"), QStringLiteral("+"),
            QStringLiteral(" "), QStringLiteral("--1"), QStringLiteral("+-1"), QStringLiteral("1e3"),
            QStringLiteral("12 "), QStringLiteral(" 42"), QStringLiteral("-0"), QStringLiteral("007"),
            QStringLiteral("214748364"), QStringLiteral("2147483650"), QStringLiteral("0000000000000000000016777215"),
            QStringLiteral("$000000000000FF"), QStringLiteral("0x0x1"), QStringLiteral("$-1"), QStringLiteral("1-") };
        static const QString controls = QString::fromUtf16(u"\t\n\0\x1B\x7F", 5);
        const int roll = number(0, 99);
        if (roll < 30) {
            QString text = QString(number(0, 2) == 0 ? number(1, 3) : 0, u' ');
            if (chance(35))
                text += chance(50) ? u'-' : u'+';
            static const QStringList prefixes { QStringLiteral("$"), QStringLiteral("x"), QStringLiteral("X"),
                QStringLiteral("0x"), QStringLiteral("0X") };
            const bool hex = chance(35);
            if (hex)
                text += prefixes.at(number(0, int(prefixes.size()) - 1));
            if (chance(25))
                text += QString(number(1, 12), u'0');
            static const QString hexDigits = QStringLiteral("0123456789abcdefABCDEF");
            for (int n = number(hex ? 0 : 1, 11); n > 0; --n)
                text += hex ? hexDigits.at(number(0, 21)) : QChar(u'0' + number(0, 9));
            if (chance(10))
                text += chance(50) ? u' ' : controls.at(number(0, int(controls.size()) - 1));
            return text;
        }
        if (roll < 50)
            return edges.at(number(0, int(edges.size()) - 1));
        if (roll < 70) {
            QString text;
            for (int n = number(1, 20); n > 0; --n)
                text += chance(15) ? controls.at(number(0, int(controls.size()) - 1)) : typedCharacter();
            return text;
        }
        if (roll < 78)
            return {};
        if (roll < 96) {
            QString text;
            for (int n = number(1, 8); n > 0; --n)
                text += typedCharacter();
            return text;
        }
        return longText();
    }
    QString longText()
    {
        const int length = chance(30) ? FieldMaxLength + number(0, 1) : number(1000, FieldMaxLength);
        switch (number(0, 4)) {
        case 0: return QString(length - 1, u'0') + u'1'; // still the number 1
        case 1: return QString(length, QChar(u'0' + number(1, 9)));
        case 2: return QString(length - 1, u' ') + u'7';
        case 3: return u'$' + QString(length - 3, u'0') + QStringLiteral("FF");
        default: {
            QString text;
            text.reserve(length);
            while (text.size() < length)
                text += typedCharacter();
            return text;
        }
        }
    }

    QStringList wholeTargetFaults(const QImage &actual) const
    {
        if (actual == mModel.target) {
            // And apart from the model: a pixel is white (never written), the
            // source's own, or black beyond the source.
            for (int y = 0; y < actual.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
                for (int x = 0; x < actual.width(); ++x) {
                    const QRgb p = line[x] | 0xFF000000;
                    if (p != qRgb(255, 255, 255) && p != targetColour(sourcePixel(x, y)))
                        return { QStringLiteral("target pixel (%1, %2) is %3").arg(x).arg(y).arg(p, 8, 16) };
                }
            }
            return {};
        }
        if (actual.size() != mModel.target.size())
            return { QStringLiteral("target is %1 × %2").arg(actual.width()).arg(actual.height()) };
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                if (actual.pixel(x, y) != mModel.target.pixel(x, y))
                    return { QStringLiteral("target pixel (%1, %2) is %3, expected %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(actual.pixel(x, y), 8, 16)
                                 .arg(mModel.target.pixel(x, y), 8, 16) };
        return {};
    }

    ShownForm &mShown;
    QRandomGenerator mRandom;
    QLineEdit *mField;
    Model mModel;
    MenuDismisser mMenus;

    QList<int> mSweepsDue;
    int mSweepsPending = 0;
    bool mWholeTargetDue = false;
    Qt::MouseButtons mHeld;
    QList<QRect> mPressable;
    QRect mButton;
    QRect mMemo;
    QRect mWindow;

    // The box is titled with the program file's name, this test's own.
    const QString mTitle = QStringLiteral("tst_storm");

    // What the window did, seen from outside the program.
    QStringList mColourFieldChanges;
    int mSweeps = 0;
};

// QTest warns of every event it sends outside the window, and the test
// platform of every context menu that opens (it cannot grab the keyboard or
// raise a window); the storm makes thousands of both on purpose.
QtMessageHandler previousHandler = nullptr;
void quietStorm(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && (message.contains(QLatin1StringView("occurs outside target window"))
            || message == QLatin1StringView("This plugin does not support grabbing the keyboard")
            || message == QLatin1StringView("This plugin does not support raise()")))
        return;
    previousHandler(type, context, message);
}

} // namespace

class TestStorm : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void storm();
};

void TestStorm::storm()
{
    const StormSettings settings = stormSettings();
    qInfo("storm of %d events, %d copy sweeps; repeat with %s", settings.events, settings.sweeps,
        qPrintable(settings.repeat()));

    QCOMPARE(shown->edit("Edit3")->maxLength(), FieldMaxLength);
    previousHandler = qInstallMessageHandler(quietStorm);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });

    Storm storm(*shown, settings);
    QStringList recent;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < settings.events; ++i) {
        const QString what = storm.step(i);
        recent << QStringLiteral("%1: %2").arg(i).arg(what);
        if (recent.size() > 12)
            recent.removeFirst();
        const bool last = i == settings.events - 1;
        const QStringList faults = storm.faults(last || i % settings.wholeTargetEvery == 0);
        if (!faults.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, event %2 of %3 (%4):\n  %5\nlatest events (points relative to "
                                            "the picture):\n  %6\nrepeat with %7")
                                 .arg(settings.seed)
                                 .arg(i)
                                 .arg(settings.events)
                                 .arg(what, faults.join(QStringLiteral("\n  ")), recent.join(QStringLiteral("\n  ")),
                                     settings.repeat())));
    }
    QCOMPARE(storm.sweeps(), settings.sweeps);
    qInfo("storm done: %d events in %lld ms; %s", settings.events, clock.elapsed(), qPrintable(storm.report()));
}

QTEST_MAIN(TestStorm)
#include "tst_storm.moc"
