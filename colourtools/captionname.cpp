// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#include "colourtools/captionname.h"

#include "pixels/colourname.h"
#include "pixels/contrast.h"
#include "widgets/flaglabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QToolTip>

namespace {

// "#FF8C00, darkorange; 2.33:1 on white (fails AA), 9.00:1 on black (AAA)".
QString describe(QRgb colour)
{
    return ColourHexAndName(colour) + QStringLiteral("; ") + ContrastLine(colour);
}

// What a screen reader reads of the caption: a label, named by its text,
// described by its colour's name.
class CaptionAccessible : public QAccessibleWidget
{
public:
    explicit CaptionAccessible(FlagLabel *caption)
        : QAccessibleWidget(caption, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *caption = static_cast<const FlagLabel *>(widget());
        switch (t) {
        case QAccessible::Name:
            return caption->accessibleName().isEmpty() ? caption->text() : caption->accessibleName();
        case QAccessible::Description: return describe(caption->drawnColour().rgb());
        default: return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *captionAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(FlagLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new CaptionAccessible(static_cast<FlagLabel *>(object));
    return nullptr;
}

} // namespace

CaptionName::CaptionName(FlagLabel *caption, QObject *parent)
    : QObject(parent)
    , mCaption(caption)
{
    static const bool installed = [] {
        QAccessible::installFactory(captionAccessible);
        return true;
    }();
    Q_UNUSED(installed)
    // Qt keeps an object's accessible interface once made; one made before
    // the factory was there (a change of the caption's text makes one) is
    // dropped, so that the next question gets the caption's own.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(caption);
        made && !dynamic_cast<CaptionAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    caption->installEventFilter(this);
}

QString CaptionName::text() const
{
    return mCaption ? describe(mCaption->drawnColour().rgb()) : QString();
}

bool CaptionName::eventFilter(QObject *watched, QEvent *event)
{
    // Only the caption's own tooltip and paint events; asked first, as the
    // caption's destructor still sends events here once it is no longer a
    // FlagLabel.
    const QEvent::Type type = event->type();
    if ((type != QEvent::ToolTip && type != QEvent::Paint) || watched != mCaption)
        return false;
    switch (type) {
    case QEvent::ToolTip:
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), mCaption);
        return true;
    case QEvent::Paint:
        if (QAccessible::isActive()) {
            const QRgb drawn = mCaption->drawnColour().rgb();
            if (mAnnounced != drawn) {
                mAnnounced = drawn;
                QAccessibleEvent changed(mCaption.data(), QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&changed);
            }
        }
        return false;
    default: return false;
    }
}
