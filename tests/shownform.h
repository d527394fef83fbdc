#pragma once

// The real main window, shown on the test platform, with handles on its
// controls and pointer actions sent to its native window as the platform
// sends them. Errors the handlers raise are recorded instead of opening a
// modal box, which would wait for a click no test makes.

#include "app/builtinpicture.h"
#include "app/tform1.h"
#include "pixels/sourcesurface.h"
#include "widgets/flaglabel.h"
#include "widgets/picturebox.h"
#include "widgets/pointercapture.h"

#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <memory>

// The picture stands at (10, 0) of the window's client area.
constexpr QPoint PictureOrigin(10, 0);

struct ShownForm
{
    ShownForm()
    {
        form->errorDisplay().replace([this](const QString &title, const QString &text) {
            titles << title;
            errors << text;
        });
    }
    ShownForm(const ShownForm &) = delete;
    ShownForm &operator=(const ShownForm &) = delete;

    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    // What the error box would have shown, one entry per box.
    QStringList titles;
    QStringList errors;

    template <typename T = QWidget> T *control(const char *name) const
    {
        return form->findChild<T *>(QLatin1StringView(name));
    }
    QLineEdit *edit(const char *name) const { return control<QLineEdit>(name); }
    QString text(const char *name) const { return edit(name)->text(); }
    FlagLabel *label() const { return control<FlagLabel>("Label1"); }
    const TargetSurface &target() const { return control<TargetPicture>("Image2")->surface(); }
    QWindow *window() const { return form->windowHandle(); }
    PicturePointer *pointer() const { return form->findChild<PicturePointer *>(); }

    // Pointer actions at a point given relative to the picture, sent to the
    // window the way the platform delivers them.
    void moveTo(QPoint p) const { QTest::mouseMove(window(), PictureOrigin + p); }
    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mousePress(window(), button, Qt::NoModifier, PictureOrigin + p);
    }
    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseRelease(window(), button, Qt::NoModifier, PictureOrigin + p);
    }
};

inline std::unique_ptr<ShownForm> showForm()
{
    auto shown = std::make_unique<ShownForm>();
    shown->form->show();
    if (!QTest::qWaitForWindowExposed(shown->form.get()))
        return nullptr;
    return shown;
}

// The built-in picture's pixel, read independently of the window.
inline ColourWord sourcePixel(int x, int y)
{
    static const SourceSurface source(BuiltinPictureFile());
    return source.ReadPixel(x, y);
}
