// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The application's display of the errors that handlers raise and do not
// catch: an error ends the handler that raised it, and only that one; its
// box shows the message with a full stop by the box's rule, titled with the
// application's title. The box itself is replaced by a recorder here (the
// real one: tst_errorbox_x11).

#include "values/parseinteger.h"
#include "widgets/errordisplay.h"

#include <QCoreApplication>
#include <QTest>

#include <stdexcept>

namespace {

// The display with its box replaced: what each box would show, in order,
// also written into `steps` where it happens.
struct RecordedDisplay
{
    explicit RecordedDisplay(QStringList &steps)
    {
        display.replace([this, &steps](const QString &title, const QString &text) {
            titles << title;
            boxes << text;
            steps << QStringLiteral("box");
        });
    }

    ErrorDisplay display { nullptr };
    QStringList titles;
    QStringList boxes;
};

} // namespace

class TestErrorDisplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void errorEndsTheHandler_data();
    void errorEndsTheHandler();
    void nestedErrorEndsOnlyTheInnerHandler();
    void boxText_data();
    void boxText();
    void applicationTitle_data();
    void applicationTitle();
};

void TestErrorDisplay::errorEndsTheHandler_data()
{
    QTest::addColumn<QString>("raised"); // "conversion:<text>", "other:<message>" or nothing
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("no error: the handler runs to its end, no box")
        << QString() << QStringList { QStringLiteral("first"), QStringLiteral("last") } << QStringList();
    QTest::newRow("a text that is not an integer")
        << QStringLiteral("conversion:abc") << QStringList { QStringLiteral("first"), QStringLiteral("box") }
        << QStringList { QStringLiteral("'abc' is not a valid integer value.") };
    // The rejected text is quoted as it was, blanks included.
    QTest::newRow("blanks are quoted as they are")
        << QStringLiteral("conversion: 12 ") << QStringList { QStringLiteral("first"), QStringLiteral("box") }
        << QStringList { QStringLiteral("' 12 ' is not a valid integer value.") };
    QTest::newRow("the empty text") << QStringLiteral("conversion:")
                                    << QStringList { QStringLiteral("first"), QStringLiteral("box") }
                                    << QStringList { QStringLiteral("'' is not a valid integer value.") };
    QTest::newRow("any other error shows its own message")
        << QStringLiteral("other:out of memory") << QStringList { QStringLiteral("first"), QStringLiteral("box") }
        << QStringList { QStringLiteral("out of memory.") };
}

void TestErrorDisplay::errorEndsTheHandler()
{
    QFETCH(QString, raised);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, boxes);

    QStringList taken;
    RecordedDisplay recorded(taken);
    recorded.display.run([&] {
        taken << QStringLiteral("first");
        const QString what = raised.section(u':', 1);
        if (raised.startsWith(u"conversion:"))
            throw ConversionError(what.toStdU16String());
        if (raised.startsWith(u"other:"))
            throw std::runtime_error(what.toStdString());
        taken << QStringLiteral("last");
    });

    QCOMPARE(taken, steps);
    QCOMPARE(recorded.boxes, boxes);
    QCOMPARE(recorded.titles.size(), boxes.size());
    for (const QString &title : std::as_const(recorded.titles))
        QCOMPARE(title, QStringLiteral("tst_errordisplay"));
}

void TestErrorDisplay::nestedErrorEndsOnlyTheInnerHandler()
{
    // As when the probe's write into the colour field runs the colour entry
    // inside it: the inner handler's error ends the inner one; once its box
    // is closed, the outer one goes on with its next step.
    QStringList taken;
    RecordedDisplay recorded(taken);
    recorded.display.run([&] {
        taken << QStringLiteral("outer first");
        recorded.display.run([&] {
            taken << QStringLiteral("inner first");
            throw ConversionError(u"-");
        });
        taken << QStringLiteral("outer last");
    });

    QCOMPARE(taken,
        (QStringList { QStringLiteral("outer first"), QStringLiteral("inner first"), QStringLiteral("box"),
            QStringLiteral("outer last") }));
    QCOMPARE(recorded.boxes, QStringList { QStringLiteral("'-' is not a valid integer value.") });
}

void TestErrorDisplay::boxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("conversion message") << QStringLiteral("'abc' is not a valid integer value")
                                        << QStringLiteral("'abc' is not a valid integer value.");
    QTest::newRow("empty stays empty") << QString() << QString();
    QTest::newRow("already ends in a full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
    // "+" (2B) and "-" (2D) sort below "." (2E), "/" (2F) above it.
    QTest::newRow("ends below the full stop") << QStringLiteral("a+") << QStringLiteral("a+");
    QTest::newRow("ends in a minus") << QStringLiteral("'-") << QStringLiteral("'-");
    QTest::newRow("ends in a blank") << QStringLiteral("word ") << QStringLiteral("word ");
    QTest::newRow("ends just above the full stop") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("ends in a quote") << QStringLiteral("'x'") << QStringLiteral("'x'");
    QTest::newRow("ends beyond ASCII") << QString::fromUtf16(u"caf\u00E9") << QString::fromUtf16(u"caf\u00E9.");
}

void TestErrorDisplay::boxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

void TestErrorDisplay::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain name") << QStringLiteral("/usr/bin/tintovar") << QStringLiteral("tintovar");
    QTest::newRow("first letter kept, the rest lowered")
        << QStringLiteral("/opt/TINTOVAR.EXE") << QStringLiteral("Tintovar");
    QTest::newRow("cut at the first dot") << QStringLiteral("/a.b/Colour.Tool.bin") << QStringLiteral("Colour");
    QTest::newRow("mixed case") << QStringLiteral("/x/MyProbe") << QStringLiteral("Myprobe");
    QTest::newRow("no folder") << QStringLiteral("probe2") << QStringLiteral("probe2");
    // Everything from the first dot on goes, even when the name starts with it.
    QTest::newRow("name starting with a dot") << QStringLiteral("/usr/bin/.tintovar") << QString();
    QTest::newRow("dot first, another later") << QStringLiteral("/x/.Probe.bin") << QString();
}

void TestErrorDisplay::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
}

QTEST_GUILESS_MAIN(TestErrorDisplay)
#include "tst_errordisplay.moc"
