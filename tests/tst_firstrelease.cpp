// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The ends of the latest drag live as long as the program and are never
// reset, so a release reported to the picture before any press on it shows
// the press end as it is at start: (0, 0). Only a program in which nothing
// has pressed yet can show that, so this check has a process of its own.

#include "shownform.h"

class TestFirstRelease : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void releaseBeforeAnyPress();
};

void TestFirstRelease::releaseBeforeAnyPress()
{
    // A right press below the picture blocks nothing and reaches no handler;
    // its release over the picture is reported with the press end still at start.
    shown->press({ 300, 250 }, Qt::RightButton);
    shown->release({ 40, 50 }, Qt::RightButton);
    QCOMPARE(shown->dragFields(), numberTexts({ 0, 0, 40, 50 }));
}

QTEST_MAIN(TestFirstRelease)
#include "tst_firstrelease.moc"
