#pragma once

#include "sourcesurface.h"
#include "targetsurface.h"

#include <QWidget>

// Image1: shows the built-in picture one picture pixel to one logical pixel,
// and sizes itself to the picture, so a point relative to the widget is a
// pixel position in the picture. It takes no part in mouse handling: the form
// routes pointer events to its handlers (see pointercapture.h).
class SourcePicture : public QWidget
{
    Q_OBJECT
public:
    explicit SourcePicture(QWidget *parent = nullptr);

    // Takes the picture from its stored bitmap bytes and fits the widget to it.
    void setPicture(QByteArrayView bitmapFile);

    const SourceSurface &surface() const { return mSurface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SourceSurface mSurface;
};

// Image2: owns the target picture, which is made white at the widget's own size
// on the first write and drawn stretched over the widget. Until then it draws
// nothing, so the window's background shows through.
class TargetPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TargetPicture(QWidget *parent = nullptr);

    void WritePixel(int x, int y, ColourWord c);

    const TargetSurface &surface() const { return mSurface; }
    // Whether the picture is drawn one picture pixel to one logical pixel
    // (it was made at the widget's present size).
    bool showsOneToOne() const { return mSurface.exists() && mSurface.image().size() == size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TargetSurface mSurface;
};
