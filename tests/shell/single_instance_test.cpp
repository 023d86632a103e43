/*
 * Checks that one copy per publication name holds a lock in a folder, and that a later copy fails
 * to acquire it and makes the first one run its callback. Each lock test works in its own
 * temporary folder, so copies running elsewhere cannot disturb it. The last test covers the base
 * names made from titles.
 */
#include "container/single_instance.h"
#include "gui_app.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using quarvel::container::SingleInstance;

TEST(SingleInstance, ALaterCopyBringsTheFirstForward) {
    quarvel::test::GuiApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    int forwarded = 0;
    SingleInstance first;
    ASSERT_TRUE(first.acquire(
        "My Title", [&] { ++forwarded; }, folder.path()));
    EXPECT_TRUE(first.holdsLock());

    SingleInstance second;
    EXPECT_FALSE(second.acquire(
        "My Title", [] {}, folder.path()));
    EXPECT_FALSE(second.holdsLock());
    // The callback needs the event loop, so events are processed until it has run, for five
    // seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return forwarded == 1; }, 5000));

    // Another publication's name is not held.
    SingleInstance other;
    EXPECT_TRUE(other.acquire(
        "Other", [] {}, folder.path()));
}

TEST(SingleInstance, ALockLeftBehindByAnEndedCopyIsTakenOver) {
    quarvel::test::GuiApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        // Leaving this scope destroys the holder, which plays the copy that has ended.
        SingleInstance ended;
        ASSERT_TRUE(ended.acquire(
            "Title", [] {}, folder.path()));
    }
    SingleInstance next;
    EXPECT_TRUE(next.acquire(
        "Title", [] {}, folder.path()));
}

TEST(SingleInstance, AFolderThatCannotHoldTheLockDoesNotStopTheRun) {
    quarvel::test::GuiApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A plain file where a folder is needed makes the path below it impossible to create. acquire
    // then still returns true, meaning go on, and only holdsLock tells that no lock is behind it.
    QFile blocker(folder.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance instance;
    EXPECT_TRUE(instance.acquire(
        "Title", [] {}, folder.filePath("not-a-folder/runtime")));
    EXPECT_FALSE(instance.holdsLock());
}

TEST(SingleInstance, NamesStayInsideTheFolder) {
    struct Case {
        const char* name;
        const char* base;
    };
    // Separators and spaces are percent-encoded but dots are kept: "../" becomes "..%2F", which is
    // no longer a step up.
    const Case cases[] = {
        {"Title", "quarvel-Title"},
        {"My Title", "quarvel-My%20Title"},
        {"../../etc/x", "quarvel-..%2F..%2Fetc%2Fx"},
        {"a\\b", "quarvel-a%5Cb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SingleInstance::baseName(QString::fromUtf8(c.name)), QString::fromUtf8(c.base));
    }
    // Long names stay short enough for a socket path and distinct.
    const QString longA = SingleInstance::baseName(QString(200, u'a') + "1");
    const QString longB = SingleInstance::baseName(QString(200, u'a') + "2");
    EXPECT_LE(longA.size(), 80);
    EXPECT_NE(longA, longB);
    // Percent-encoded as UTF-8 this character takes six places (%C3%A9), so 100 of them would need
    // 600; the limit must hold for the encoded form.
    EXPECT_LE(SingleInstance::baseName(QString(100, QChar(0x00E9))).size(), 80);
}

} // namespace
