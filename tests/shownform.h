// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The real main window, shown on the test platform, with handles on its
// controls and pointer actions sent to its native window as the platform
// sends them. Errors the handlers raise are recorded instead of opening a
// modal box, which would wait for a click no test makes.

#include "testutils.h"

#include "app/tform1.h"
#include "platform/platformloader.h"
#include "widgets/flaglabel.h"
#include "widgets/picturebox.h"
#include "widgets/pointercapture.h"

#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <memory>

struct ShownForm
{
    // On the platform Qt runs on, or on one of the test's own making.
    ShownForm()
        : ShownForm(LoadPlatform())
    {
    }
    explicit ShownForm(std::unique_ptr<Platform> on)
        : platform(std::move(on))
    {
        form->errorDisplay().replace([this](const QString &title, const QString &text) {
            titles << title;
            errors << text;
        });
    }
    ShownForm(const ShownForm &) = delete;
    ShownForm &operator=(const ShownForm &) = delete;

    // The platform outlives the form.
    std::unique_ptr<Platform> platform;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(*platform);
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
    QPlainTextEdit *log() const { return control<QPlainTextEdit>("Memo1"); }
    // What the four drag fields read: press X, press Y, release X, release Y.
    QStringList dragFields() const { return { text("Edit4"), text("Edit5"), text("Edit6"), text("Edit7") }; }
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

// The texts a field shows for these numbers.
QStringList numberTexts(std::initializer_list<int> values);

// A new form, shown; none if the platform never exposed it. On `platform`
// where given, else on the one Qt runs on.
std::unique_ptr<ShownForm> showForm(std::unique_ptr<Platform> platform = nullptr);

// The test classes of the real form derive from this. Every test function,
// each row of it, finds a new form, shown, in `shown`, which goes when the
// function ends. The functions named in `ownWindow` make their own window,
// or need none, and find `shown` empty.
class ShownFormTest : public QObject
{
    Q_OBJECT
public:
    explicit ShownFormTest(QStringList ownWindow = {});

protected:
    std::unique_ptr<ShownForm> shown;

private Q_SLOTS:
    void init();
    void cleanup();

private:
    QStringList mOwnWindow;
};
