// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The window on a desktop smaller than itself: the offscreen platform's one
// screen of 640 × 480 (tests/offscreen-small-desktop.json, given by CTest),
// against a window of 737 × 621 with its frame of 2 pixels all round. There
// is no centred place left or above the origin to put it, so its frame
// stands at the desktop's top-left corner, cut off at the right and bottom,
// and the window works there as anywhere.

#include "shownform.h"

class TestSmallDesktop : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void placedAtTheTopLeftCorner();
    void probesWhereItStands();
};

void TestSmallDesktop::placedAtTheTopLeftCorner()
{
    TForm1 &form = *shown->form;
    QCOMPARE(form.screen()->virtualGeometry(), QRect(0, 0, 640, 480));
    QCOMPARE(form.frameGeometry(), QRect(0, 0, 737, 621));
    QCOMPARE(form.geometry(), QRect(2, 2, 733, 617));
}

void TestSmallDesktop::probesWhereItStands()
{
    shown->moveTo({ 62, 101 });
    QCOMPARE(shown->text("Edit1"), QStringLiteral("62"));
    QCOMPARE(shown->text("Edit2"), QStringLiteral("101"));
    QCOMPARE(shown->text("Edit3"), QStringLiteral("65280"));
}

QTEST_MAIN(TestSmallDesktop)
#include "tst_smalldesktop.moc"
