// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "colourtools/colourpicker.h"
#include "platform/portalcolourpick.h"

// The desktop portal's pick (platform/portalcolourpick.h), where the program
// cannot read the screen itself (Wayland, XWayland): the portal's own picker
// does the picking, and the window goes on answering meanwhile. Whether the
// portal can pick is asked on findOut(), never before: the session bus is not
// even touched until then.
class PortalColourPicker : public ColourPicker
{
    Q_OBJECT
public:
    // Through the portal on the session bus.
    explicit PortalColourPicker(QObject *parent = nullptr);

    Readiness readiness() const override;
    void findOut() override { mPortal.askAvailability(); }
    bool isPicking() const override { return mPortal.isPicking(); }
    bool windowAnswersWhilePicking() const override { return true; }
    void start() override { mPortal.start(); }
    void cancel() override { mPortal.cancel(); }

private:
    friend class ScreenPickerTestAccess;

    PortalColourPick mPortal;
    // The colour of the running pick, told just before it ends.
    std::optional<std::int32_t> mTaken;
};
