// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "shownform.h"

QStringList numberTexts(std::initializer_list<int> values)
{
    QStringList texts;
    for (const int value : values)
        texts << QString::number(value);
    return texts;
}

std::unique_ptr<ShownForm> showForm(std::unique_ptr<Platform> platform)
{
    // A null platform must take the default constructor, which loads one, because the other
    // dereferences what it is given to build the form.
    auto shown = platform ? std::make_unique<ShownForm>(std::move(platform)) : std::make_unique<ShownForm>();
    shown->form->show();
    if (!QTest::qWaitForWindowExposed(shown->form.get()))
        return nullptr;
    return shown;
}

ShownFormTest::ShownFormTest(QStringList ownWindow)
    : mOwnWindow(std::move(ownWindow))
{
}

void ShownFormTest::init()
{
    // The name comes without its data row's tag, so one entry covers every row of that function
    // and `shown` stays empty.
    if (mOwnWindow.contains(QLatin1StringView(QTest::currentTestFunction())))
        return;
    shown = showForm();
    QVERIFY2(shown, "the form was never shown");
}

void ShownFormTest::cleanup()
{
    shown.reset();
}
