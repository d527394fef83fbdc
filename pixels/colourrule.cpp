// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/colourrule.h"

#include <array>
#include <optional>

namespace {

struct SchemeEntry
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop's system-colour numbers, each matched to the palette role that
// paints the same thing in a Qt application. Numbers that name nothing Qt draws
// (the desktop background, number 1) or that are unused (25) stay empty.
std::optional<SchemeEntry> schemeEntry(int number)
{
    using G = QPalette::ColorGroup;
    using R = QPalette::ColorRole;
    static constexpr int Count = 31;
    static const std::array<std::optional<SchemeEntry>, Count> table = { {
        SchemeEntry { G::Active, R::Button }, //  0 scroll bar track
        std::nullopt, //  1 desktop background
        SchemeEntry { G::Active, R::Highlight }, //  2 active caption
        SchemeEntry { G::Inactive, R::Highlight }, //  3 inactive caption
        SchemeEntry { G::Active, R::Window }, //  4 menu background
        SchemeEntry { G::Active, R::Base }, //  5 window (field) background
        SchemeEntry { G::Active, R::Shadow }, //  6 window frame
        SchemeEntry { G::Active, R::WindowText }, //  7 menu text
        SchemeEntry { G::Active, R::WindowText }, //  8 window text
        SchemeEntry { G::Active, R::HighlightedText }, //  9 caption text
        SchemeEntry { G::Active, R::Window }, // 10 active border
        SchemeEntry { G::Inactive, R::Window }, // 11 inactive border
        SchemeEntry { G::Active, R::Mid }, // 12 application workspace
        SchemeEntry { G::Active, R::Highlight }, // 13 selection
        SchemeEntry { G::Active, R::HighlightedText }, // 14 selected text
        SchemeEntry { G::Active, R::Button }, // 15 button face
        SchemeEntry { G::Active, R::Dark }, // 16 button shadow
        SchemeEntry { G::Disabled, R::Text }, // 17 grey (disabled) text
        SchemeEntry { G::Active, R::ButtonText }, // 18 button text
        SchemeEntry { G::Inactive, R::HighlightedText }, // 19 inactive caption text
        SchemeEntry { G::Active, R::Light }, // 20 button highlight
        SchemeEntry { G::Active, R::Shadow }, // 21 3-D dark shadow
        SchemeEntry { G::Active, R::Midlight }, // 22 3-D light
        SchemeEntry { G::Active, R::ToolTipText }, // 23 tooltip text
        SchemeEntry { G::Active, R::ToolTipBase }, // 24 tooltip background
        std::nullopt, // 25 unused
        SchemeEntry { G::Active, R::Link }, // 26 hot-tracked item
        SchemeEntry { G::Active, R::Highlight }, // 27 active caption gradient
        SchemeEntry { G::Inactive, R::Highlight }, // 28 inactive caption gradient
        SchemeEntry { G::Active, R::Highlight }, // 29 highlighted menu item
        SchemeEntry { G::Active, R::Window }, // 30 menu bar
    } };
    if (number < 0 || number >= Count)
        return std::nullopt;
    return table[static_cast<std::size_t>(number)];
}

} // namespace

QRgb ColourRule(std::int32_t value, const QPalette &palette)
{
    const auto bits = static_cast<std::uint32_t>(value);
    if (value < 0) {
        const auto entry = schemeEntry(static_cast<int>(bits & 0xFFu));
        return entry ? palette.color(entry->group, entry->role).rgb() : qRgb(0, 0, 0);
    }
    return qRgb(
        static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu), static_cast<int>((bits >> 16) & 0xFFu));
}
