// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/colourcopy.h"

#include "pixels/colourname.h"
#include "widgets/flaglabel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

ColourCopy::ColourCopy(FlagLabel *caption, QLineEdit *colourNumber, QWidget *window, QObject *parent)
    : QObject(parent)
    , mCaption(caption)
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
    if (mCaption)
        QGuiApplication::clipboard()->setText(text(form), QClipboard::Clipboard);
}

QString ColourCopy::colourName() const
{
    return mCaption ? NearestColourName(mCaption->drawnColour().rgb()).name : QString();
}

void ColourCopy::copyColourName() const
{
    if (mCaption)
        QGuiApplication::clipboard()->setText(colourName(), QClipboard::Clipboard);
}

void ColourCopy::openMenu(QWidget *control, QMenu *menu, const QPoint &at)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!menu->isEmpty())
        menu->addSeparator();
    // Named for what they copy, read when the menu opens: the caption cannot
    // change while the menu holds the pointer and the keyboard. The name
    // comes first, so that the three forms stay the menu's last entries.
    const NearestColour nearest = mCaption ? NearestColourName(mCaption->drawnColour().rgb()) : NearestColour();
    QAction *named = menu->addAction(
        nearest.exact ? tr("Copy %1").arg(nearest.name) : tr("Copy %1 (nearest name)").arg(nearest.name));
    connect(named, &QAction::triggered, this, [this] { copyColourName(); });
    for (const ColourTextForm form : { ColourTextForm::Hex, ColourTextForm::Rgb, ColourTextForm::Hsl }) {
        QAction *action = menu->addAction(tr("Copy %1").arg(text(form)));
        connect(action, &QAction::triggered, this, [this, form] { copy(form); });
    }
    Q_EMIT menuFilled(menu);
    menu->popup(control->mapToGlobal(at));
}
