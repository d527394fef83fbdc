// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "app/tform1.h"
#include "ui_tform1.h"

#include "app/builtinpicture.h"
#include "colourtools/captionname.h"
#include "colourtools/colourcopy.h"
#include "colourtools/recentcoloursmenu.h"
#include "colourtools/screenpicker.h"
#include "handlers/colourentry.h"
#include "handlers/copysweep.h"
#include "handlers/pointmarking.h"
#include "handlers/probe.h"
#include "pixels/placement.h"
#include "platform/platform.h"
#include "widgets/contextmenuonrelease.h"
#include "widgets/emptypasteguard.h"
#include "widgets/fields.h"
#include "widgets/magnifier.h"
#include "widgets/pointercapture.h"
#include "widgets/pointernudge.h"

#include <QFont>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <cstdlib>
#include <vector>

namespace {

// The definition names the classic desktop fonts. Where "MS Sans Serif" is not
// installed the large captions fall back to Tahoma, which matches its widths
// closely; fontconfig already finds Tahoma itself or its nearest match.
// (Inserting the same substitute again changes nothing.)
void substituteFonts()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
}

// The controls each handler uses, named for what they show. Only here do the
// handlers meet the form's own names.
Handlers::PointFields pointFields(const Ui::TForm1 &ui)
{
    return { .x = ui.Edit1, .y = ui.Edit2 };
}

Handlers::ChannelFields channelFields(const Ui::TForm1 &ui)
{
    return { .red = ui.Edit8, .green = ui.Edit9, .blue = ui.Edit10 };
}

Handlers::ProbeControls probeControls(const Ui::TForm1 &ui)
{
    return { .picture = ui.Image1,
        .channels = channelFields(ui),
        .caption = ui.Label1,
        .point = pointFields(ui),
        .colourNumber = ui.Edit3,
        .copy = ui.Image2 };
}

Handlers::MarkingControls markingControls(const Ui::TForm1 &ui)
{
    return { .point = pointFields(ui),
        .drag = { .pressX = ui.Edit4, .pressY = ui.Edit5, .releaseX = ui.Edit6, .releaseY = ui.Edit7 } };
}

Handlers::ColourEntryControls colourEntryControls(const Ui::TForm1 &ui)
{
    return { .colourNumber = ui.Edit3, .caption = ui.Label1 };
}

Handlers::SweepControls sweepControls(const Ui::TForm1 &ui)
{
    return { .picture = ui.Image1,
        .copy = ui.Image2,
        .caption = ui.Label1,
        .point = pointFields(ui),
        .colourNumber = ui.Edit3,
        .pixelColour = ui.Edit4,
        .channels = channelFields(ui),
        .log = ui.Memo1 };
}

} // namespace

template <typename... Args> auto TForm1::handled(void (TForm1::*handler)(Args...))
{
    return [this, handler](Args... args) { mErrors.run([&] { (this->*handler)(args...); }); };
}

TForm1::TForm1(Platform &platform, QWidget *parent)
    : QWidget(parent)
    , mPlatform(platform)
    , ui(std::make_unique<Ui::TForm1>())
{
    substituteFonts();
    ui->setupUi(this);
    // Where the window manager can be asked for the frame it will draw, the
    // native window is made now rather than at the first showing, and the
    // question sent at once: the manager answers while the rest of the
    // window is made, and the placement reads the answer without waiting.
    if (mPlatform.frameKnownBeforeMapping()) {
        winId();
        mPlatform.requestFrame(*windowHandle());
    }
    ui->Image1->setPicture(BuiltinPictureFile());
    // Bound only now: the stored "100" is not a change of the text.
    connect(ui->Edit3, &QLineEdit::textChanged, this, handled(&TForm1::Edit3Change));
    // The sweep's button: what makes way for the sweep, then its handler.
    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::sweep);
    new EmptyPasteGuard(ui->Memo1);
    addColourTools();
    FormCreate();

    // The first field in the tab order holds the focus, its text selected,
    // when the window first becomes active.
    ui->Edit1->setFocus();
    ui->Edit1->selectAll();
}

TForm1::~TForm1() = default;

void TForm1::addColourTools()
{
    // Beyond the window's own behaviour: the colours taken since the start,
    // to go back to one; a colour taken from anywhere on the screen, the way
    // the platform allows (the portal, where it is the way, is not asked
    // anything yet); the caption's colour copied as text, in the menus of the
    // colour field and the caption, which end with the recent colours and
    // the picker's entry; and the caption's colour said by name, in its
    // tooltip and to a screen reader.
    auto *recent = new RecentColoursMenu(ui->Edit3, this);
    mPicker = new ScreenPicker(
        mPlatform, { .caption = ui->Label1, .colourNumber = ui->Edit3, .window = this }, recent, &mErrors, this);
    new ColourCopy(ui->Label1, ui->Edit3, this, { .recent = recent, .picker = mPicker }, this);
    new CaptionName(ui->Label1, this);
}

void TForm1::sweep()
{
    // Everything that makes way for the sweep, which holds the event loop
    // until it ends, is here: the magnifier closes, and no pick from the
    // screen starts until the sweep is over.
    if (mMagnifier)
        mMagnifier->closeView();
    mPicker->setHeldBack(true);
    const auto resume = qScopeGuard([this] { mPicker->setHeldBack(false); });
    mErrors.run([this] { Button1Click(); });
}

void TForm1::Edit3Change()
{
    Handlers::EnterColour(colourEntryControls(*ui));
}

void TForm1::Image1MouseDown(int X, int Y)
{
    Handlers::MarkPress(markingControls(*ui), PressCount, X, Y);
}

void TForm1::FormCreate()
{
    PressCount = 0;
}

void TForm1::Image1MouseUp(int X, int Y)
{
    Handlers::MarkRelease(markingControls(*ui), X, Y);
}

void TForm1::Button1Click()
{
    Handlers::CopySweep(sweepControls(*ui), mSweepPace);
}

void TForm1::FormShow()
{
    EmptyField(ui->Edit4);
    EmptyField(ui->Edit5);
    EmptyField(ui->Edit6);
    EmptyField(ui->Edit7);
}

void TForm1::Image1MouseMove(int X, int Y)
{
    Handlers::ProbePixel(probeControls(*ui), X, Y);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar is shown again by the system; only
    // the program's own showing counts as the window being shown.
    if (event->spontaneous())
        return;

    // The native window exists from here on.
    if (!mPointer)
        addPictureHelpers();

    mErrors.run([this] { FormShow(); });
    if (!mPlaced) {
        placeOnDesktop();
        mPlaced = true;
    }
}

void TForm1::addPictureHelpers()
{
    // The window's raw input is read once, by the picture's reader, which
    // hands it to the helpers beside the handlers and to the handlers in one
    // written order (widgets/pointercapture.h): a live pick from the screen
    // takes all of it; the arrow keys move the pointer over the picture; the
    // wheel there opens a magnified view of it that follows the probe; and a
    // right release opens the control's menu, as the menus wait for the
    // release so that a right press leaves the pointer free for the picture.
    mMagnifier = new Magnifier(ui->Image1);
    // Whether and how the pointer is moved is the window system's to say.
    auto *nudge = new PointerNudge(
        ui->Image1,
        [this](QPoint device) {
            const QWindow *window = windowHandle();
            return window && mPlatform.movePointer(*window, device);
        },
        this);
    auto *menus = new ContextMenuOnRelease(this, this);
    mPointer = new PicturePointer(
        ui->Image1, windowHandle(), { .nudge = nudge, .magnifier = mMagnifier, .menus = menus }, this);
    connect(mPointer, &PicturePointer::moved, this, handled(&TForm1::Image1MouseMove));
    connect(mPointer, &PicturePointer::pressed, this, handled(&TForm1::Image1MouseDown));
    connect(mPointer, &PicturePointer::released, this, handled(&TForm1::Image1MouseUp));
    mPicker->takeInputThrough(*mPointer);
    // Beyond the reader's own steps the magnifier closes at two moments: when
    // the sweep starts (sweep()) and, here, when a pick takes the input.
    connect(mPicker, &ScreenPicker::inputTaken, mMagnifier, &Magnifier::closeView);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout is fixed in logical pixels. Moved onto a monitor of another
    // scale, an X11 window keeps its size in the display's pixels, so its
    // logical size changes: it is put back. The size limits go to the window
    // system in the display's pixels, so they are given again at the new
    // scale first.
    const QSize fixed = minimumSize();
    if (event->size() == fixed || fixed != maximumSize())
        return;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(fixed);
}

namespace {

// The desktop's monitors as the placement rule reads them, and which of them
// holds `window`.
struct Desktop
{
    std::vector<PlacementScreen> screens;
    std::size_t windowScreen = 0;
};

Desktop desktopOf(const QWidget &window)
{
    Desktop desktop;
    const QScreen *where = window.screen();
    for (const QScreen *each : where->virtualSiblings()) {
        if (each == where)
            desktop.windowScreen = desktop.screens.size();
        // A screen's geometry has its top-left corner in the display's pixels
        // and its size in its own logical pixels.
        desktop.screens.push_back({ each->geometry().topLeft(), each->geometry().size(), each->devicePixelRatio() });
    }
    return desktop;
}

} // namespace

void TForm1::placeOnDesktop()
{
    if (!screen())
        return;
    // What is centred is the window with its frame. The window is not mapped
    // yet, so Qt knows no frame; a manager asked when the native window was
    // made may have told the one it will draw, in the display's pixels (a
    // title bar of about 20 to 30 and a border of a few). Its answer is read
    // once, without waiting: without it the window is placed as if it had
    // no frame, and moved once more by the frame the manager then reports.
    const QMargins frame = mPlatform.frameAnswered(*windowHandle()).value_or(QMargins());
    const Desktop desktop = desktopOf(*this);
    const Placement place = PlaceOnDesktop(desktop.screens, desktop.windowScreen, size(), frame);
    mAskedClient = place.client;
    setGeometry(QRect(place.logicalClient, size()));

    // Once the manager has framed the window, it tells the frame it really
    // draws and where that stands.
    if (FrameReport *report = mPlatform.reportFrame(*windowHandle(), this))
        connect(report, &FrameReport::framed, this, &TForm1::placeAgainByTheFrame);
}

void TForm1::placeAgainByTheFrame(QPoint corner, QMargins frame)
{
    // The frame's place by the rule, now that the frame is known. A manager
    // may have answered the frame request late, with another frame or not at
    // all, or read the position it was asked for in its own way (by another
    // reading of the window's gravity, say): the window is moved once more,
    // by as much as its frame stands off, whatever the cause. Asked again
    // the same way, the manager puts the frame where the rule does.
    if (!screen())
        return;
    const Desktop desktop = desktopOf(*this);
    const Placement wanted = PlaceOnDesktop(desktop.screens, desktop.windowScreen, size(), frame);
    const QPoint off = wanted.frame - corner;
    // Within a logical pixel of its place is as near as a whole logical
    // position gets at a fractional scale.
    const double ratio = RatioAt(desktop.screens, desktop.windowScreen, mAskedClient);
    if (std::abs(off.x()) < ratio && std::abs(off.y()) < ratio)
        return;
    // Qt asks X11 managers to put the client area itself at the position it
    // is given (static gravity).
    setGeometry(QRect(LogicalPosition(desktop.screens, desktop.windowScreen, mAskedClient + off), size()));
}
