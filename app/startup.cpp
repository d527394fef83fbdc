// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "app/startup.h"

#include <QByteArray>
#include <QtGlobal>

void PrepareApplication()
{
    qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}
