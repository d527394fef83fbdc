#include "picturebox.h"

#include <QPaintEvent>
#include <QPainter>

SourcePicture::SourcePicture(QWidget *parent)
    : QWidget(parent)
{
}

void SourcePicture::setPicture(QByteArrayView bitmapFile)
{
    mSurface = SourceSurface(bitmapFile);
    resize(mSurface.width(), mSurface.height());
    // The picture covers the whole widget: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent, !mSurface.isNull());
    update();
}

void SourcePicture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // No smooth transform: on a screen of device pixel ratio 2 every picture
    // pixel becomes an exact 2 × 2 block.
    const QRect area = event->rect() & mSurface.image().rect();
    painter.drawImage(area, mSurface.image(), area);
}

TargetPicture::TargetPicture(QWidget *parent)
    : QWidget(parent)
{
    mSurface.setChangedHandler([this](const QRect &area) { update(area); });
}

void TargetPicture::WritePixel(int x, int y, ColourWord c)
{
    const bool wasMade = mSurface.exists();
    mSurface.WritePixel(x, y, c, size(), palette());
    if (!wasMade) {
        // From now on the picture covers the whole widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

void TargetPicture::paintEvent(QPaintEvent *event)
{
    if (!mSurface.exists())
        return;
    QPainter painter(this);
    const QImage &image = mSurface.image();
    if (showsOneToOne()) {
        // One picture pixel to one logical pixel: copy just the damaged area.
        painter.drawImage(event->rect(), image, event->rect());
    } else {
        painter.drawImage(rect(), image);
    }
}
