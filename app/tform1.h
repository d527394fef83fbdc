// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The main window and how events reach the program's handlers.
//
// TForm1 is built from its stored definition (tform1.ui): the picture Image1
// (SourcePicture), the target picture Image2 (TargetPicture), the flag label
// Label1 (FlagLabel), the fields Edit1..Edit10, the log Memo1 and Button1.
// The readings live only in the field texts. Each handler in handlers/ is
// handed the controls it uses, named for what they show (the point, the
// colour number, the channels ...; tform1.cpp fills them in), and writes
// fields through WriteField() so that an unchanged text raises nothing.
//
// Pointer events do not reach the handlers through Qt's widget delivery:
// PicturePointer reads the window's raw events, says where the pointer is
// and applies the picture's own capture rules (widgets/pointercapture.h)
// before calling Image1MouseMove, Image1MouseDown and Image1MouseUp. The
// helpers beside the handlers (PointerNudge, Magnifier, the menus on the
// right release, a live pick) are handed that one reading by it, in the
// order it writes down; they are added at the first showing.
// The colour tools (colourtools/: copying the colour as text, the recent
// colours, the caption's name, ScreenPicker) are added in the constructor;
// a colour they make the current one is written into Edit3. Edit3Change
// follows every change of Edit3's text, typed or written, so a handler's
// write into Edit3 runs it nested, before the writer's next step.
//
// What the window system can do beyond Qt is asked of the Platform it is
// handed (platform/platform.h), which outlives it.
//
// Each handler is entered through the ErrorDisplay (widgets/errordisplay.h):
// an error that one raises ends it and is shown in a modal box, and the
// program goes on.

#include "handlers/copysweep.h"
#include "widgets/errordisplay.h"

#include <QMargins>
#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class TForm1;
}
class Magnifier;
class PicturePointer;
class Platform;
class ScreenPicker;

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(Platform &platform, QWidget *parent = nullptr);
    ~TForm1() override;
    Q_DISABLE_COPY(TForm1)

    // The window's handlers, named after the control (or the form) and the
    // event. Called directly, an error they raise reaches the caller.
    void Edit3Change();
    void Image1MouseDown(int X, int Y);
    void FormCreate();
    void Image1MouseMove(int X, int Y);
    void Image1MouseUp(int X, int Y);
    void Button1Click();
    void FormShow();

    // Where uncaught errors are shown: a modal box unless replaced.
    ErrorDisplay &errorDisplay() { return mErrors; }
    // The press counter, read-only, for checks that it stays 0 or 1.
    std::int32_t pressCount() const { return PressCount; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A slot that runs `handler` as the event loop runs a handler.
    template <typename... Args> auto handled(void (TForm1::*handler)(Args...));
    // The parts beyond the window's own behaviour, and the helpers of the
    // picture once the native window exists.
    void addColourTools();
    void addPictureHelpers();
    // Button1's click: what makes way for the sweep, then Button1Click.
    void sweep();
    // The placement at the first showing (pixels/placement.h), and once
    // more when the manager tells where it put the frame.
    void placeOnDesktop();
    void placeAgainByTheFrame(QPoint corner, QMargins frame);

    // What the window system can do beyond Qt (platform/platform.h).
    Platform &mPlatform;
    std::unique_ptr<Ui::TForm1> ui;
    ErrorDisplay mErrors { this };
    // The copy sweep's pace: the program's own 10 ms after each pixel.
    // Benchmarks and tests pace it otherwise (app/tform1_testaccess.h).
    friend class TForm1TestAccess;
    Handlers::SweepPace mSweepPace;
    PicturePointer *mPointer = nullptr;
    Magnifier *mMagnifier = nullptr;
    // Picking a colour from anywhere on the screen; the picture's reader
    // hands it all input while it picks live.
    ScreenPicker *mPicker = nullptr;
    bool mPlaced = false;
    // Where the client area was asked to stand at the first showing, in the
    // display's pixels.
    QPoint mAskedClient;

    // Presses on the picture, counted in pairs: 0 or 1 between handler runs.
    std::int32_t PressCount = 0;
};
