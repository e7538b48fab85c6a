/*
 * Checks that a SingleInstance finding no listener under its name reports false from
 * ForwardToRunning, so the caller starts normally; that one which listens receives the argument
 * list a later instance forwards; and that the socket path sits in the user's runtime folder and
 * differs per display. Forwarded arguments arrive through the event loop, so the first test pumps
 * events while it waits.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace moku;

TEST(SingleInstance, ASecondStartHandsItsFilesToTheFirstAndEnds)
{
    // The time in milliseconds makes the name unique to this run, so no running copy of the
    // program answers.
    const QString name = QStringLiteral("MokurantaTest%1").arg(QDateTime::currentMSecsSinceEpoch());
    SingleInstance lone(name);
    EXPECT_FALSE(lone.ForwardToRunning({})); // nobody runs yet: start normally

    SingleInstance first(name);
    QStringList received;
    bool called = false;
    first.Listen([&](const QStringList &args) {
        received = args;
        called = true;
    });
    SingleInstance second(name);
    EXPECT_TRUE(second.ForwardToRunning({QStringLiteral("page.cp2"), QStringLiteral("/photos/a.jpg")}));
    QElapsedTimer t;
    t.start();
    // Pumps events in 50 ms slices for at most 5 s, so a lost message fails the test instead of
    // hanging it.
    while (!called && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(called);
    // The relative name comes back made absolute against the current folder, while the absolute
    // photo path is passed as it is.
    EXPECT_EQ(received, (QStringList{QDir::current().absoluteFilePath("page.cp2"), "/photos/a.jpg"}));
}

TEST(SingleInstance, TheSocketIsTheUsersOwnAndOnePerDisplay)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(runtime.isEmpty());
    const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY"), oldDisplay = qgetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":1");
    const SingleInstance one(QStringLiteral("Mokuranta"));
    // A display name with a slash must still give a different path from ":1", and the slash must
    // not reach the socket's file name.
    qputenv("DISPLAY", "host/unix:2.0");
    const SingleInstance two(QStringLiteral("Mokuranta"));
    qputenv("DISPLAY", oldDisplay);
    if (!oldWayland.isEmpty())
        qputenv("WAYLAND_DISPLAY", oldWayland);
    EXPECT_EQ(QFileInfo(one.ServerPath()).absolutePath(), QFileInfo(runtime).absoluteFilePath());
    EXPECT_NE(one.ServerPath(), two.ServerPath());
    EXPECT_FALSE(QFileInfo(two.ServerPath()).fileName().contains(u'/'));
    EXPECT_EQ(QFileInfo(two.ServerPath()).absolutePath(), QFileInfo(runtime).absoluteFilePath());
}
