// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/colourcopy.h"

#include "colourtools/recentcoloursmenu.h"
#include "colourtools/screenpicker.h"
#include "pixels/colourname.h"
#include "values/colourword.h"
#include "widgets/flaglabel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

// Offers the caption's colour as text through two context menus and a shortcut. The field's menu
// starts from Qt's standard entries and the caption's from an empty one; openMenu() fills and
// shows both. Each entry leads to copy() or copyColourName(), which set the clipboard and then
// hand the colour to the recent list through takeColour(). The colour is not stored here but read
// from the caption at each use, and the guarded pointers turn a copy into nothing once the caption
// is gone.
ColourCopy::ColourCopy(FlagLabel *caption, QLineEdit *colourNumber, QWidget *window, MenuParts parts, QObject *parent)
    : QObject(parent)
    , mCaption(caption)
    , mRecent(parts.recent)
    , mPicker(parts.picker)
{
    colourNumber->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(colourNumber, &QWidget::customContextMenuRequested, this, [this, colourNumber](const QPoint &at) {
        openMenu(colourNumber, colourNumber->createStandardContextMenu(), at);
    });
    caption->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(caption, &QWidget::customContextMenuRequested, this,
        [this, caption](const QPoint &at) { openMenu(caption, new QMenu(caption), at); });

    // No field of the window uses Ctrl+Shift+C (their copy is Ctrl+C), so it
    // reaches the window whichever control has the focus.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { copy(ColourTextForm::Hex); });
}

QString ColourCopy::text(ColourTextForm form) const
{
    return mCaption ? ColourText(mCaption->drawnColour().rgb(), form) : QString();
}

void ColourCopy::copy(ColourTextForm form) const
{
    if (!mCaption)
        return;
    // Only the ordinary clipboard is set; the X11 mouse selection keeps its content.
    QGuiApplication::clipboard()->setText(text(form), QClipboard::Clipboard);
    takeColour();
}

QString ColourCopy::colourName() const
{
    return mCaption ? NearestColourName(mCaption->drawnColour().rgb()).name : QString();
}

void ColourCopy::copyColourName() const
{
    if (!mCaption)
        return;
    QGuiApplication::clipboard()->setText(colourName(), QClipboard::Clipboard);
    takeColour();
}

void ColourCopy::takeColour() const
{
    if (!mCaption || !mRecent)
        return;
    // The recent list takes a colour word, not a QRgb, so the channels are passed one by one:
    // #FF8C00 gives 255, 140, 0.
    const QRgb drawn = mCaption->drawnColour().rgb();
    mRecent->take(MakeColourWord(qRed(drawn), qGreen(drawn), qBlue(drawn)));
}

void ColourCopy::openMenu(QWidget *control, QMenu *menu, const QPoint &at)
{
    // A new menu is made for each request, so it must delete itself when closed or they would pile
    // up under their parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The caption's menu arrives empty and gets no leading separator.
    if (!menu->isEmpty())
        menu->addSeparator();
    // Named for what they copy, read when the menu opens: the caption cannot
    // change while the menu holds the pointer and the keyboard. The name
    // comes first, then the forms.
    const NearestColour nearest = mCaption ? NearestColourName(mCaption->drawnColour().rgb()) : NearestColour();
    QAction *named = menu->addAction(
        nearest.exact ? tr("Copy %1").arg(nearest.name) : tr("Copy %1 (nearest name)").arg(nearest.name));
    connect(named, &QAction::triggered, this, [this] { copyColourName(); });
    for (const ColourTextForm form :
        { ColourTextForm::Hex, ColourTextForm::Rgb, ColourTextForm::Hsl, ColourTextForm::Oklch, ColourTextForm::Lab }) {
        QAction *action = menu->addAction(tr("Copy %1").arg(text(form)));
        // The form is captured, not the text, so copy() reads the colour again when the entry is
        // chosen.
        connect(action, &QAction::triggered, this, [this, form] { copy(form); });
    }
    menu->addSeparator();
    if (mRecent)
        menu->addMenu(mRecent->makeSubmenu(menu));
    if (mPicker)
        mPicker->addEntryTo(menu);
    // popup() returns at once, so the menu must outlive this call; `at` is in the control's own
    // coordinates.
    menu->popup(control->mapToGlobal(at));
}
