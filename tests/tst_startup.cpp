// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The start-up's answer to "is there a display to open the window on",
// asked before Qt starts: which displays it tries, in the order Qt 6.4 tries
// its platforms, and the one line it gives when none answers. The displays
// here are stand-ins that answer as each row says; the real program against
// a display that nobody serves is run by tests/expect-no-display.

#include "platform/startup.h"

#include <QScopeGuard>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <optional>
#include <string>
#include <vector>

namespace {

// A listening stream socket of the test's own, closed when it goes.
class Listener
{
public:
    Listener() = default;
    ~Listener()
    {
        if (mSocket >= 0)
            ::close(mSocket);
    }
    Q_DISABLE_COPY_MOVE(Listener)

    // Listens where local X display :N would, in the abstract namespace only
    // (nothing is left on disk), at the first N from `from` that is free.
    int listenAsLocalDisplay(int from)
    {
        for (int n = from; n < from + 500; ++n) {
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy(&address.sun_path[1], name.data(), name.size());
            if (listenAt(AF_UNIX, &address, socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())))
                return n;
        }
        return -1;
    }
    // Listens on the loopback address where TCP display localhost:N would
    // (port 6000 + N), at the first N from `from` that is free.
    int listenAsTcpDisplay(int from)
    {
        for (int n = from; n < from + 500; ++n) {
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(std::uint16_t(6000 + n));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (listenAt(AF_INET, &address, sizeof(address)))
                return n;
        }
        return -1;
    }

private:
    template <typename Address> bool listenAt(int family, const Address *address, socklen_t length)
    {
        const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's own address type
        if (::bind(socket, reinterpret_cast<const sockaddr *>(address), length) == 0 && ::listen(socket, 4) == 0) {
            mSocket = socket;
            return true;
        }
        ::close(socket);
        return false;
    }

    int mSocket = -1;
};

// How a stand-in X11 display answers.
enum class X11Answer { Yes, No };

} // namespace

Q_DECLARE_METATYPE(X11Answer)

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void displays_data();
    void displays();
    void fromArguments_data();
    void fromArguments();
    void x11DisplaySocket_data();
    void x11DisplaySocket();
};

void TestStartup::displays_data()
{
    QTest::addColumn<QByteArray>("platform"); // -platform or QT_QPA_PLATFORM
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<X11Answer>("x11Answers");
    QTest::addColumn<bool>("waylandAnswers");
    // The displays asked, in order: "x11 NAME", "wayland NAME" (empty NAME:
    // the default socket).
    QTest::addColumn<QStringList>("tried");
    // The line after "tintovar: ", empty when the window can be opened.
    QTest::addColumn<QString>("refusal");

    const QByteArray none;
    const QByteArray xcb("xcb");
    const QByteArray x0(":0");
    const QByteArray x77(":77");
    const QByteArray wl1("wayland-1");
    const auto yes = X11Answer::Yes;
    const auto no = X11Answer::No;

    QTest::newRow("X11 display answers") << none << x0 << none << none << yes << false
                                         << QStringList { QStringLiteral("x11 :0") } << QString();
    QTest::newRow("X11 display does not answer")
        << none << x77 << none << none << no << false << QStringList { QStringLiteral("x11 :77") }
        << QStringLiteral("cannot open display :77");
    QTest::newRow("neither DISPLAY nor WAYLAND_DISPLAY set")
        << none << none << none << none << yes << true << QStringList()
        << QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    // Qt tries Wayland first in a Wayland session, at the default socket.
    QTest::newRow("neither set, Wayland session, default socket answers")
        << none << none << none << QByteArray("wayland") << yes << true << QStringList { QStringLiteral("wayland ") }
        << QString();
    QTest::newRow("neither set, Wayland session, nothing answers")
        << none << none << none << QByteArray("wayland") << yes << false << QStringList { QStringLiteral("wayland ") }
        << QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    QTest::newRow("X11 session, X11 display answers") << none << x0 << none << QByteArray("x11") << yes << true
                                                      << QStringList { QStringLiteral("x11 :0") } << QString();
    QTest::newRow("Wayland display answers") << none << none << wl1 << none << no << true
                                             << QStringList { QStringLiteral("wayland wayland-1") } << QString();
    // Qt goes on to X11 when Wayland fails.
    QTest::newRow("Wayland display does not answer, X11 does")
        << none << x0 << wl1 << none << yes << false
        << QStringList { QStringLiteral("wayland wayland-1"), QStringLiteral("x11 :0") } << QString();
    QTest::newRow("Wayland display does not answer, DISPLAY not set")
        << none << none << wl1 << none << yes << false << QStringList { QStringLiteral("wayland wayland-1") }
        << QStringLiteral("cannot open display wayland-1");
    QTest::newRow("both set, neither answers")
        << none << x77 << wl1 << none << no << false
        << QStringList { QStringLiteral("wayland wayland-1"), QStringLiteral("x11 :77") }
        << QStringLiteral("cannot open display wayland-1 or :77");
    // Asked for by name, a platform is the only one Qt tries.
    QTest::newRow("X11 asked for, Wayland display set")
        << xcb << x0 << wl1 << none << yes << true << QStringList { QStringLiteral("x11 :0") } << QString();
    QTest::newRow("X11 asked for, its display does not answer")
        << xcb << x77 << wl1 << none << no << true << QStringList { QStringLiteral("x11 :77") }
        << QStringLiteral("cannot open display :77");
    QTest::newRow("X11 asked for, DISPLAY not set") << xcb << none << wl1 << none << yes << true << QStringList()
                                                    << QStringLiteral("cannot open display: DISPLAY is not set");
    QTest::newRow("Wayland asked for, default socket missing")
        << QByteArray("wayland") << x0 << none << none << yes << false << QStringList { QStringLiteral("wayland ") }
        << QStringLiteral("cannot open display wayland-0");
    QTest::newRow("Wayland with EGL asked for, display answers")
        << QByteArray("wayland-egl") << none << wl1 << none << no << true
        << QStringList { QStringLiteral("wayland wayland-1") } << QString();
    QTest::newRow("a list, Wayland then X11, only X11 answers")
        << QByteArray("wayland;xcb") << x0 << wl1 << none << yes << false
        << QStringList { QStringLiteral("wayland wayland-1"), QStringLiteral("x11 :0") } << QString();
    // Platforms without a display of their own are Qt's to open.
    QTest::newRow("offscreen asked for, X11 display does not answer")
        << QByteArray("offscreen") << x77 << none << none << no << false << QStringList() << QString();
    QTest::newRow("offscreen with options, nothing set") << QByteArray("offscreen:configfile=/tmp/screens.json") << none
                                                         << none << none << no << false << QStringList() << QString();
    QTest::newRow("X11 with options asked for, display does not answer")
        << QByteArray("xcb:nobrokenresize") << x77 << none << none << no << false
        << QStringList { QStringLiteral("x11 :77") } << QStringLiteral("cannot open display :77");
}

void TestStartup::displays()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, x11Display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(X11Answer, x11Answers);
    QFETCH(bool, waylandAnswers);
    QFETCH(QStringList, tried);
    QFETCH(QString, refusal);

    QStringList asked;
    const DisplayProbes probes {
        .x11 =
            [&](const QByteArray &display) {
                asked += QStringLiteral("x11 ") + QString::fromLatin1(display);
                return x11Answers == X11Answer::Yes;
            },
        .wayland =
            [&](const QByteArray &display) {
                asked += QStringLiteral("wayland ") + QString::fromLatin1(display);
                return waylandAnswers;
            },
    };
    const std::optional<std::string> result = CannotOpenDisplay({ .platform = platform,
                                                                    .x11Display = x11Display,
                                                                    .waylandDisplay = waylandDisplay,
                                                                    .sessionType = sessionType },
        probes);

    QCOMPARE(asked, tried);
    QCOMPARE(result ? QString::fromStdString(*result) : QString(), refusal);
    QCOMPARE(result.has_value(), !refusal.isEmpty());
}

void TestStartup::fromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refusal");

    // The test runs with QT_QPA_PLATFORM=offscreen and, here, with neither
    // DISPLAY nor WAYLAND_DISPLAY: no row reaches a real display.
    QTest::newRow("no arguments: QT_QPA_PLATFORM's offscreen") << QStringList() << QString();
    QTest::newRow("-platform before QT_QPA_PLATFORM") << QStringList { QStringLiteral("-platform"),
        QStringLiteral("xcb") } << QStringLiteral("cannot open display: DISPLAY is not set");
    QTest::newRow("--platform, as Qt reads it too") << QStringList { QStringLiteral("--platform"),
        QStringLiteral("xcb") } << QStringLiteral("cannot open display: DISPLAY is not set");
    QTest::newRow("-platform last, without its value") << QStringList { QStringLiteral("-platform") } << QString();
    QTest::newRow("-platform wayland among other options")
        << QStringList { QStringLiteral("-platform"), QStringLiteral("wayland"), QStringLiteral("-reverse") }
        << QStringLiteral("cannot open display wayland-0");
}

void TestStartup::fromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusal);

    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_SOCKET");
    // No folder for a Wayland socket: the default one cannot answer.
    qunsetenv("XDG_RUNTIME_DIR");
    auto restore = qScopeGuard([&] {
        if (!display.isNull())
            qputenv("DISPLAY", display);
        if (!wayland.isNull())
            qputenv("WAYLAND_DISPLAY", wayland);
        if (!runtime.isNull())
            qputenv("XDG_RUNTIME_DIR", runtime);
    });

    std::vector<QByteArray> storage { QByteArray("tintovar") };
    for (const QString &each : arguments)
        storage.push_back(each.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &each : storage)
        argv.push_back(each.data());
    argv.push_back(nullptr);

    const std::optional<std::string> result = CannotOpenDisplay(int(storage.size()), argv.data());
    QCOMPARE(result ? QString::fromStdString(*result) : QString(), refusal);
}

// What a build without the program's own X11 calls asks of an X display:
// whether its socket accepts a connection. The listeners are the test's own,
// at display numbers far above those X servers take.
void TestStartup::x11DisplaySocket_data()
{
    QTest::addColumn<QString>("kind"); // where the test listens: "local", "tcp" or nothing
    QTest::addColumn<QString>("display"); // "{n}" stands for the display's number
    QTest::addColumn<bool>("answers");

    QTest::newRow("local display listening") << QStringLiteral("local") << QStringLiteral(":{n}") << true;
    QTest::newRow("local display with a screen") << QStringLiteral("local") << QStringLiteral(":{n}.0") << true;
    QTest::newRow("local display named unix:N") << QStringLiteral("local") << QStringLiteral("unix:{n}") << true;
    QTest::newRow("local display by protocol") << QStringLiteral("local") << QStringLiteral("unix/:{n}") << true;
    QTest::newRow("TCP display listening") << QStringLiteral("tcp") << QStringLiteral("127.0.0.1:{n}") << true;
    QTest::newRow("TCP display by host name") << QStringLiteral("tcp") << QStringLiteral("localhost:{n}.0") << true;
    QTest::newRow("local display, nobody listening") << QString() << QStringLiteral(":{n}") << false;
    QTest::newRow("TCP display, nobody listening") << QString() << QStringLiteral("127.0.0.1:{n}") << false;
    QTest::newRow("not a display name") << QString() << QStringLiteral("{n}") << false;
    QTest::newRow("display number not a number") << QString() << QStringLiteral(":x{n}") << false;
}

void TestStartup::x11DisplaySocket()
{
    QFETCH(QString, kind);
    QFETCH(QString, display);
    QFETCH(bool, answers);

    Listener listener;
    int n = -1;
    if (kind == QLatin1String("local")) {
        n = listener.listenAsLocalDisplay(4100);
    } else if (kind == QLatin1String("tcp")) {
        n = listener.listenAsTcpDisplay(4100);
    } else {
        // A number with nothing behind it: one found free both ways by
        // listening on it, then let go again.
        Listener probe;
        n = probe.listenAsLocalDisplay(4600);
        QVERIFY(n >= 0);
        Listener tcp;
        QVERIFY(tcp.listenAsTcpDisplay(n) == n);
    }
    QVERIFY2(n >= 0, "no free display number to listen on");
    const QByteArray name = display.replace(QLatin1String("{n}"), QString::number(n)).toLatin1();
    QCOMPARE(X11DisplaySocketAnswers(name), answers);
}

QTEST_GUILESS_MAIN(TestStartup)

#include "tst_startup.moc"
