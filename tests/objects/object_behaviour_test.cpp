// Properties, keys, events and messages of page objects.
#include "objects/article.h"
#include "objects/buttons.h"
#include "objects/caption.h"
#include "objects/colors.h"
#include "objects/edit_field.h"
#include "objects/group.h"
#include "objects/hot_keys.h"
#include "objects/media_player.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "objects/picture.h"
#include "objects/shapes.h"
#include "objects/text_object.h"
#include "objects/timer.h"
#include "objects/track_bar.h"
#include "objects/web_browser.h"
#include "test_page.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarvel::objects {
namespace {

using pubdef::DecodeKeyLine;

// Turns a run action into one string, so that a test can compare which action ran, for which
// object and in which order. The form is "what:name", for example "click:o".
struct RecordingSink : ObjectEventSink {
    std::vector<std::string> calls;
    void record(const char* what, TQuarvelObj& o, std::string_view arg = {}) {
        // The second colon is added only with a non-empty argument: a done action without one
        // gives "done:o", a hyperlink with "code" gives "link:o:code".
        calls.push_back(std::string(what) + ":" + o.Name() + (arg.empty() ? "" : ":") +
                        std::string(arg));
    }
    void RunClickAction(TQuarvelObj& o) override { record("click", o); }
    void RunEnterAction(TQuarvelObj& o) override { record("enter", o); }
    void RunExitAction(TQuarvelObj& o) override { record("exit", o); }
    void RunDoneAction(TQuarvelObj& o, std::string_view a) override { record("done", o, a); }
    void RunCancelAction(TQuarvelObj& o) override { record("cancel", o); }
    void RunPlayAction(TQuarvelObj& o) override { record("play", o); }
    void RunHyperlink(TQuarvelObj& o, std::string_view c) override { record("link", o, c); }
};

// A rectangle that counts its change notifications and keeps the ids of the messages it gets. The
// overrides do not call the base class, so they observe and do nothing else.
class CountingRect : public TQuarvelRect {
public:
    using TQuarvelRect::TQuarvelRect;
    int fillChanges = 0;
    int lineChanges = 0;
    std::vector<int> messages;
    int objectMessage(const ObjectMessage& m) override {
        messages.push_back(m.id);
        return 0;
    }

protected:
    void FillChanged() override { ++fillChanges; }
    void LineChanged() override { ++lineChanges; }
};

// The steps build on one another: each expectation depends on the pattern, the transparency and
// the counters left by the lines before it.
TEST(ObjectBase, DefaultsSettersAndDrawMode) {
    QWidget page;
    CountingRect r(&page);
    EXPECT_EQ(r.LineWidth(), 1);
    EXPECT_EQ(r.LineColor(), 0);
    EXPECT_EQ(r.FillColor(), kColorButtonFace);
    EXPECT_EQ(r.FillPattern(), 0);
    EXPECT_TRUE(r.VisibleState());

    r.setFillPattern(0); // unchanged: no FillChanged
    r.setFillColor(kColorButtonFace);
    EXPECT_EQ(r.fillChanges, 0);
    r.setFillPattern(5);
    EXPECT_EQ(r.fillChanges, 1);
    EXPECT_FALSE(r.ParentDrawn()); // a pattern without Transparent is opaque
    r.setTransparent(true);
    EXPECT_TRUE(r.ParentDrawn());
    r.setFillPattern(0);
    EXPECT_FALSE(r.ParentDrawn()); // solid ignores Transparent
    // Transparent was set while pattern 5 was active and is not set again here, so the flag must
    // survive the solid fill in between.
    r.setFillPattern(1);
    EXPECT_TRUE(r.ParentDrawn());
    // Width 1 is already the default, so nothing is reported; colour 255 differs from the default
    // 0 and gives the single line change.
    r.setLineWidth(1);
    EXPECT_EQ(r.lineChanges, 0);
    r.setLineColor(255);
    EXPECT_EQ(r.lineChanges, 1);
    EXPECT_FALSE(r.setLineStyle(8)); // invalid: ignored
    EXPECT_EQ(r.LineStyle(), PenStyle::Solid);

    // Classes drawn through the page keep that mode whatever the fill.
    TQuarvelCircle circle(&page);
    // Pattern 0 turned the rectangle above opaque, but the circle must still report that it is
    // drawn through the page.
    circle.setFillPattern(0);
    EXPECT_TRUE(circle.ParentDrawn() && circle.FixedDrawMode());
    TQuarvelMediaPlayer player(&page);
    player.setFillPattern(1);
    EXPECT_FALSE(player.ParentDrawn());
}

TEST(ObjectBase, KeysGoOnlyToClassesThatTakeThem) {
    QWidget page;
    using enum ObjectType;
    // One key line offered to a fresh object; taken is the result expected from applyKey.
    struct Case {
        ObjectType type;
        std::string_view line;
        bool taken;
    };
    // The same key can be accepted by one class and refused by another, as TEXT is by the push
    // button and the rectangle. Taken does not mean stored as written: INTERVAL=-250 is accepted
    // although the timer keeps 250.
    const Case cases[] = {
        {Rectangle, "X=12px", true},
        {Rectangle, "TEXT=hello", false},
        {Rectangle, "FONT=Arial", false},
        {PushButton, "TEXT=Go", true},
        {PushButton, "OBJRACTION=Beep", true},
        {CheckBox, "OBJRACTION=Beep", false},
        {CheckBox, "VARNAME=v", true},
        {PushButton, "VARNAME=v", false},
        {Text, "HINT=h", false},
        {Article, "HINT=h", true},
        {Article, "TEXT=t", false},
        {Timer, "FONT=Arial", false},
        {Timer, "INTERVAL=-250", true},
        {Timer, "OBJENTERACTION=Beep", false},
        {TrackBar, "FONTSIZE=3", false},
        {TrackBar, "KEY=65", false},
        {TrackBar, "MIN=5", true},
        {EditField, "KEY=65", true},
        {WebBrowser, "NAVCOMPACTION=x", true},
        {WebBrowser, "OBJENTERACTION=x", true},
        {WebBrowser, "HINT=h", false},
        {MediaPlayer, "HINT=h", false},
        {MediaPlayer, "VARNAME=v", true},
        {Picture, "PICTZOOMFACTOR=3", true},
        {Group, "ENABLED=No", true},
        {Line, "Y2=3", true},
        {Circle, "X2=3", false},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps earlier keys from influencing the result. The page is
        // the parent and deletes the objects, so the test does not.
        TQuarvelObj* o = CreateObject(c.type, &page, nullptr);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->applyKey(DecodeKeyLine(c.line)), c.taken)
            << ObjectClassName(c.type) << " " << c.line;
    }
}

TEST(ObjectBase, ClassKeyRules) {
    QWidget page;
    using enum ObjectType;
    // The static_cast is not checked at run time, so the type number and the class named here must
    // belong together.
    auto* pushButton = static_cast<TQuarvelPushBtn*>(CreateObject(PushButton, &page, nullptr));
    pushButton->applyKey(DecodeKeyLine("IMAGESTYLE=9"));
    EXPECT_EQ(pushButton->ImageStyle(), 0);
    // Byte B6 in a key value stands for a line break and is read back as CR LF. The literal is
    // split in two because "Bee" consists of hex digits and would otherwise become part of the \x
    // escape.
    pushButton->applyKey(DecodeKeyLine("OBJACTION=GotoPage A\xB6"
                                       "Beep"));
    EXPECT_EQ(pushButton->ClickAction(), "GotoPage A\r\nBeep");

    auto* check = static_cast<TQuarvelCheckBox*>(CreateObject(CheckBox, &page, nullptr));
    // The name is given bare but kept in square brackets.
    check->applyKey(DecodeKeyLine("VARNAME=Choice"));
    EXPECT_EQ(check->VarName(), "[Choice]");

    auto* track = static_cast<TQuarvelTrackBar*>(CreateObject(TrackBar, &page, nullptr));
    // The two limits push each other so that the minimum stays below the maximum. MIN=200 moves
    // the maximum to 201; from there MAX=50 pulls the minimum down to 49. The order of the keys
    // matters for these numbers.
    track->applyKey(DecodeKeyLine("MIN=200"));
    EXPECT_EQ(track->Maximum(), 201);
    track->applyKey(DecodeKeyLine("MAX=50"));
    EXPECT_EQ(track->Minimum(), 49);
    track->applyKey(DecodeKeyLine("ALIGN=7"));
    EXPECT_EQ(track->Orientation(), 0);

    auto* edit = static_cast<TQuarvelEditField*>(CreateObject(EditField, &page, nullptr));
    // Mask and case are given before the password key, so the test shows that a password field
    // ends up with neither, even when they came first.
    edit->applyKey(DecodeKeyLine("EDITMASK=999"));
    edit->applyKey(DecodeKeyLine("EDITCASE=3"));
    edit->applyKey(DecodeKeyLine("EDITPASSWORD=Yes"));
    EXPECT_EQ(edit->CharCase(), 0);
    EXPECT_EQ(edit->EditMask(), "");

    auto* picture = static_cast<TQuarvelPicture*>(CreateObject(Picture, &page, nullptr));
    // The sign is dropped first, giving 3, which is then raised to the smallest zoom, 10.
    picture->applyKey(DecodeKeyLine("PICTZOOMFACTOR=-3"));
    EXPECT_EQ(picture->ZoomFactor(), 10);

    auto* timer = static_cast<TQuarvelTimer*>(CreateObject(Timer, &page, nullptr));
    // The interval loses its sign too, but has no such lift here: -250 becomes 250. The size is 32
    // by 32 although no geometry was given.
    timer->applyKey(DecodeKeyLine("INTERVAL=-250"));
    EXPECT_EQ(timer->Interval(), 250);
    EXPECT_EQ(timer->size(), QSize(32, 32));

    auto* text = static_cast<TQuarvelText*>(CreateObject(Text, &page, nullptr));
    EXPECT_EQ(text->Txt(), "");
}

TEST(ObjectEvents, WiringFollowsTheClass) {
    QWidget page;
    RecordingSink sink;
    using enum ObjectType;
    // One event raised on one class, with the single record it should leave in the sink.
    struct Case {
        ObjectType type;
        ObjectEvent event;
        std::string expected; // empty: nothing runs
    };
    // The action that runs depends on the class, and its name need not match the event: a change
    // in an edit field and the tick of a timer both run the click action, and a finished
    // navigation runs the cancel action.
    const Case cases[] = {
        {PushButton, ObjectEvent::Click, "click:o"},
        {PushButton, ObjectEvent::RightClick, "done:o"},
        {PushButton, ObjectEvent::MouseEnter, "enter:o"},
        {CheckBox, ObjectEvent::RightClick, ""},
        {EditField, ObjectEvent::Change, "click:o"},
        {Timer, ObjectEvent::Timer, "click:o"},
        {Timer, ObjectEvent::MouseEnter, ""},
        {WebBrowser, ObjectEvent::NavigateComplete, "cancel:o"},
        {MediaPlayer, ObjectEvent::Play, "play:o"},
        {Animator, ObjectEvent::DonePlaying, "done:o"},
        {Text, ObjectEvent::Hyperlink, "link:o:code"},
        {Rectangle, ObjectEvent::Click, ""},
        {Group, ObjectEvent::MouseLeave, ""},
    };
    for (const Case& c : cases) {
        // All objects share one sink, so records from the previous row must go before the next
        // event.
        sink.calls.clear();
        TQuarvelObj* o = CreateObject(c.type, &page, &sink);
        o->setName("o");
        o->raiseEvent(c.event, c.event == ObjectEvent::Hyperlink ? "code" : "");
        if (c.expected.empty()) {
            EXPECT_TRUE(sink.calls.empty()) << ObjectClassName(c.type);
        } else {
            EXPECT_EQ(sink.calls, std::vector<std::string>{c.expected}) << ObjectClassName(c.type);
        }
    }
}

// An edit field is used because its change event reaches the sink as a click action, which makes
// the deferred change visible.
TEST(ObjectEvents, DeferredEventsArriveLaterAndNotWhileStarting) {
    StartingHost host;
    TestPage page(&host);
    RecordingSink sink;
    TQuarvelObj* field = CreateObject(ObjectType::EditField, &page, &sink);
    field->setName("f");
    field->postDeferredEvent(kDeferredChange);
    field->postDeferredEvent(kDeferredMouseEnter);
    EXPECT_TRUE(sink.calls.empty()); // queued, not raised inside the poster
    // Posted events are delivered only when the event loop runs; this call stands in for it and
    // must keep the order of posting.
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"click:f", "enter:f"}));

    sink.calls.clear();
    // The flag is set before posting and stays set during delivery, so the leave event has no
    // moment at which it could run.
    host.starting = true;
    field->postDeferredEvent(kDeferredMouseLeave);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sink.calls.empty());
}

TEST(ObjectMessages, BroadcastInChildOrderThroughGroups) {
    QWidget page;
    std::vector<std::pair<std::string, int>> seen;
    // Writes its name and the message id into a log shared by all probes, so the order across
    // different parents can be compared. It holds the log by reference.
    struct Probe : CountingRect {
        Probe(QWidget* p, std::string n, std::vector<std::pair<std::string, int>>& log)
            : CountingRect(p), name(std::move(n)), log(log) {}
        std::string name;
        std::vector<std::pair<std::string, int>>& log;
        int objectMessage(const ObjectMessage& m) override {
            log.emplace_back(name, m.id);
            return 0;
        }
    };
    new Probe(&page, "a", seen);
    auto* group = new TQuarvelGroup(&page);
    // These two sit inside the group, which was created between "a" and "d", so their turn comes
    // at the group's place in the order.
    new Probe(group, "b", seen);
    new Probe(group, "c", seen);
    new Probe(&page, "d", seen);
    ObjectMessage start;
    start.id = OM_START;
    BroadcastObjectMessage(&page, start);
    ObjectMessage paint; // not passed on by groups
    paint.id = OM_PAINTBEHIND;
    BroadcastObjectMessage(&page, paint);
    const std::vector<std::pair<std::string, int>> expected = {
        {"a", OM_START}, {"b", OM_START},       {"c", OM_START},
        {"d", OM_START}, {"a", OM_PAINTBEHIND}, {"d", OM_PAINTBEHIND}};
    EXPECT_EQ(seen, expected);
}

TEST(ObjectPlacement, OffsetsThroughGroups) {
    QWidget page;
    auto* outer = new TQuarvelGroup(&page);
    outer->setGeometry(10, 20, 300, 300);
    auto* inner = new TQuarvelGroup(outer);
    inner->setGeometry(5, 6, 200, 200);
    auto* r = new TQuarvelRect(inner);
    r->setGeometry(1, 2, 10, 10);
    // The offset adds the positions of both groups, 10 + 5 and 20 + 6. The page position then adds
    // the object's own 1 and 2, giving 16 and 28.
    EXPECT_EQ(r->GroupOffset(), QPoint(15, 26));
    EXPECT_EQ(r->PagePosition(), QPoint(16, 28));
    EXPECT_EQ(r->PageBackground(), nullptr); // no page background around it
    EXPECT_TRUE(r->IsOnPage());

    // The object itself is never disabled, so it follows its group off and on again.
    inner->setGroupEnabled(false);
    EXPECT_FALSE(r->isEnabled());
    inner->setGroupEnabled(true);
    EXPECT_TRUE(r->isEnabled());
}

// Replaces the first "[NAME]" in a text and returns other texts unchanged, which is enough to see
// that captions pass through the host.
struct FakeHost : ObjectHost {
    std::string substitute(std::string_view text) override {
        std::string out(text);
        const auto at = out.find("[NAME]");
        if (at != std::string::npos) {
            out.replace(at, 6, "Ann");
        }
        return out;
    }
};

TEST(Captions, PrepareCaption) {
    FakeHost host;
    struct Case {
        std::string_view in, out;
    };
    // A caret marks the shortcut letter and becomes Qt's "&", while a real "&" is doubled so that
    // Qt shows it. Two carets therefore give "&&", which Qt displays as one ampersand.
    for (const Case& c : {Case{"^File & more", "&File && more"}, Case{"Hi [NAME]", "Hi Ann"},
                          Case{"plain", "plain"}, Case{"a^^b", "a&&b"}}) {
        EXPECT_EQ(PrepareCaption(host, c.in), c.out) << c.in;
    }
}

TEST(Captions, FontSizeIsFixedAt96Dpi) {
    ObjectFont font;
    // Pixels are points * 96 / 72, rounded: 8 points give 10.67 and so 11, 10 points give 13.33
    // and so 13. The screen's own resolution must not enter into it.
    for (auto [points, pixels] : {std::pair{8, 11}, {10, 13}, {12, 16}, {9, 12}}) {
        font.size = points;
        EXPECT_EQ(CaptionFont(font).pixelSize(), pixels) << points;
    }
    // The style is a set of bits: 1 is bold and 4 is underline, so italic must stay off.
    font.style = 1 | 4;
    EXPECT_TRUE(CaptionFont(font).bold());
    EXPECT_TRUE(CaptionFont(font).underline());
    EXPECT_FALSE(CaptionFont(font).italic());
    const QSize single = MeasureCaption(font, "Hello", 0, false);
    // A given width is returned as it is, even when the text is narrower; with 0 the text decides.
    // Without wrapping the height is one line in both cases.
    const QSize wide = MeasureCaption(font, "Hello", 500, false);
    EXPECT_EQ(wide.width(), 500);
    EXPECT_EQ(single.height(), wide.height());
    const QSize wrapped = MeasureCaption(font, "one two three four five six", 40, true);
    EXPECT_GT(wrapped.height(), single.height());
}

} // namespace
} // namespace quarvel::objects

namespace quarvel::objects {
namespace {

TEST(HotKeys, FirstVisibleMatchInCreationOrderThroughGroups) {
    QWidget page;
    using enum ObjectType;
    // Created first and with the right key, this button would win if hidden objects were not
    // passed over.
    auto* hiddenButton = CreateObject(PushButton, &page, nullptr);
    hiddenButton->applyKey(DecodeKeyLine("KEY=65"));
    hiddenButton->applyKey(DecodeKeyLine("VISIBLE=No"));
    auto* hiddenGroup = CreateObject(Group, &page, nullptr);
    // This button is not hidden itself; it must be skipped because its group is.
    auto* inHiddenGroup = CreateObject(PushButton, hiddenGroup, nullptr);
    inHiddenGroup->applyKey(DecodeKeyLine("KEY=65"));
    hiddenGroup->applyKey(DecodeKeyLine("VISIBLE=No"));
    auto* group = CreateObject(Group, &page, nullptr);
    auto* field = CreateObject(EditField, group, nullptr);
    // Hex 4041 is the Ctrl flag plus hex 41, which is 65, so this field must not answer to plain
    // 65.
    field->applyKey(DecodeKeyLine("KEY=$4041")); // Ctrl+A
    auto* button = CreateObject(PushButton, &page, nullptr);
    button->applyKey(DecodeKeyLine("KEY=65"));
    auto* later = CreateObject(PushButton, &page, nullptr);
    later->applyKey(DecodeKeyLine("KEY=65"));

    // The page is never shown, so the search has to go by the objects' visible setting and not by
    // what is on screen. The later button has the same key and loses by creation order.
    EXPECT_EQ(FindHotKeyTarget(&page, 65), button);
    EXPECT_EQ(FindHotKeyTarget(&page, kHotKeyCtrl + 65), field);
    EXPECT_EQ(FindHotKeyTarget(&page, 66), nullptr);
    EXPECT_EQ(FindHotKeyTarget(&page, 0), nullptr);
}

TEST(ObjectEvents, MouseEnterAndLeaveOnlyAfterStartUpAndWhenEnabled) {
    StartingHost host;
    TestPage page(&host);
    page.resize(100, 100);
    RecordingSink sink;
    TQuarvelObj* button = CreateObject(ObjectType::PushButton, &page, &sink);
    button->setName("b");
    button->setGeometry(10, 10, 20, 20);
    page.show();
    QEnterEvent enter(QPointF(1, 1), QPointF(11, 11), QPointF(11, 11));
    QEvent leave(QEvent::Leave);

    host.starting = true;
    // sendEvent delivers at once and does not take ownership, so the same two events on the stack
    // can be sent again below.
    QApplication::sendEvent(button, &enter);
    QApplication::sendEvent(button, &leave);
    EXPECT_TRUE(sink.calls.empty());
    host.starting = false;
    QApplication::sendEvent(button, &enter);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"enter:b", "exit:b"}));
    sink.calls.clear();
    // The host is no longer starting here, so the disabled state alone must hold back the enter
    // action.
    button->applyKey(DecodeKeyLine("ENABLED=No"));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(sink.calls.empty());
}

} // namespace
} // namespace quarvel::objects

namespace quarvel::objects {
namespace {

TEST(Hints, VariablesShowTheirValueEachTimeTheHintAppears) {
    // Puts the number of substitutions so far in place of "[N]", so the text reveals how often the
    // host was asked. A text without "[N]" would make replace throw.
    struct CountingHost : ObjectHost {
        int calls = 0;
        std::string substitute(std::string_view text) override {
            ++calls;
            std::string out(text);
            out.replace(out.find("[N]"), 3, std::to_string(calls));
            return out;
        }
    } host;
    TestPage page(&host);
    page.resize(50, 50);
    TQuarvelObj* button = CreateObject(ObjectType::PushButton, &page, nullptr);
    button->setGeometry(0, 0, 20, 20);
    button->applyKey(DecodeKeyLine("HINT=Count [N]"));
    page.show();
    // Had the variable been replaced once, when the key was applied, the second tooltip would
    // still read "Count 1".
    for (const char* expected : {"Count 1", "Count 2"}) {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        EXPECT_EQ(QToolTip::text(), QString::fromLatin1(expected));
    }
}

} // namespace
} // namespace quarvel::objects
