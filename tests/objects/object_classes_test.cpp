// The registered object classes: one per type number, created with their
// type, and shown with their page unless the class is never seen.
#include "objects/media_player.h"
#include "objects/object_factory.h"
#include "objects/timer.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <string_view>

namespace quarvel::objects {
namespace {

TEST(ObjectClasses, EveryTypeNumberHasItsClass) {
    constexpr std::string_view kNames[] = {
        "TQuarvelArticle",     "TQuarvelPushBtn",  "TQuarvelPicture",  "TQuarvelRect",
        "TQuarvelCircle",      "TQuarvelLine",     "TQuarvelText",     "TQuarvelEditField",
        "TQuarvelListBox",     "TQuarvelComboBox", "TQuarvelCheckBox", "TQuarvelRadioBtn",
        "TQuarvelWebBrowser",  "TQuarvelTimer",    "TQuarvelTrackBar", "TQuarvelRoundRect",
        "TQuarvelMediaPlayer", "TQuarvelAnimator", "TQuarvelGroup",
    };
    QWidget page;
    for (int number = kFirstObjectType; number <= kLastObjectType; ++number) {
        const std::optional<ObjectType> type = ObjectTypeFromNumber(number);
        ASSERT_TRUE(type) << number;
        const ObjectClass* row = FindObjectClass(*type);
        ASSERT_NE(row, nullptr) << number;
        EXPECT_EQ(row->type, *type);
        EXPECT_EQ(row->name, kNames[number - kFirstObjectType]) << number;
        TQuarvelObj* object = CreateObject(*type, &page, nullptr);
        ASSERT_NE(object, nullptr) << row->name;
        EXPECT_EQ(object->ObjType(), *type) << row->name;
    }
    for (const std::int64_t outside :
         {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{21}, std::int64_t{255},
          std::int64_t{1} << 40}) {
        EXPECT_FALSE(ObjectTypeFromNumber(outside)) << outside;
    }
}

TEST(ObjectClasses, ObjectsOnAPageOnScreenAppearExceptTimers) {
    QWidget page;
    page.resize(100, 100);
    page.show();
    TQuarvelObj* button = CreateObject(ObjectType::PushButton, &page, nullptr);
    TQuarvelObj* timer = CreateObject(ObjectType::Timer, &page, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(timer->isVisible());
    EXPECT_EQ(timer->size(), QSize(32, 32));
    // A page being loaded off screen shows its objects when it is shown.
    QWidget loading;
    TQuarvelObj* later = CreateObject(ObjectType::PushButton, &loading, nullptr);
    EXPECT_FALSE(later->isVisible());
    loading.show();
    EXPECT_TRUE(later->isVisible());
}

TEST(ObjectClassesDeathTest, ATypeRegisteredTwiceStopsAtStart) {
    // A class moved into its own files while its old row stayed behind.
    EXPECT_DEATH(ObjectClassRegistration({.type = ObjectType::Rectangle,
                                          .name = "TQuarvelNewRect",
                                          .make = MakeObject<TQuarvelObj>,
                                          .events = {}}),
                 "object type 5 is registered twice \\(TQuarvelRect and TQuarvelNewRect\\)");
}

} // namespace
} // namespace quarvel::objects
