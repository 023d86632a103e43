// The running publication's session: object events run their scripts, the
// variable store's changes reach objects on every page, OM_START at attach.
#include "../engine/fake_host.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "objects/buttons.h"
#include "objects/object_factory.h"
#include "pages/navigation_session.h"
#include "pages/page_list.h"
#include "pubdef/key_line.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace quarvel::pages {
namespace {

// Closes the loop between store and pages: a change in the variable store is reported here and
// passed on to the session, which tells the objects.
class Host : public engine::testing::FakeHost {
public:
    NavigationSession* session = nullptr;
    void notifyVariableChanged(std::string_view name,
                               const std::optional<std::string>& value) override {
        FakeHost::notifyVariableChanged(name, value);
        // The host is constructed before the session, so until the fixture sets the pointer a
        // notification goes to the fake alone.
        if (session != nullptr) {
            session->broadcastVariable(name, value);
        }
    }
};

class Session : public ::testing::Test {
protected:
    Session() {
        host.session = &session;
        pages.resize(200, 100);
        // Each page is appended at the current count, so the unnamed page gets index 0, "One"
        // index 1 and "Two" index 2. The tests place objects by these numbers.
        for (const char* name : {"", "One", "Two"}) {
            TQuarvelBackground* background =
                pages.AddPage(name, pages.PageCount())->CreateBackground();
            background->SetDisplayRect(QRect(0, 0, 200, 100));
        }
        session.setStartingUp(false);
    }
    // Builds an object on the given page from definition lines, as a loaded publication would
    // describe it. The cast is unchecked, so T must be the class that the type creates.
    template <typename T>
    T* Make(int page, objects::ObjectType type, std::initializer_list<const char*> keys) {
        auto* object =
            static_cast<T*>(objects::CreateObject(type, pages.Page(page)->Background(), &session));
        // The size must contain the point (5, 5) that Click uses.
        object->setGeometry(0, 0, 80, 20);
        for (const char* key : keys) {
            object->applyKey(pubdef::DecodeKeyLine(key));
        }
        // Links the click to the handler that runs the object's action script; the session given
        // at creation is what carries it out.
        object->wireEvent(objects::ObjectEvent::Click, objects::ActionHandler::RunClickAction);
        return object;
    }
    // The events go directly to the widget without a search by position, so objects on pages not
    // shown can be clicked as well.
    static void Click(QWidget* w) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(w, &event);
        }
    }
    std::string Var(std::string_view name) { return variables.GetVariable(name); }

    // The order matters: the store refers to the host, the engine to both, and the session to the
    // pages, so each is declared after what it uses.
    Host host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    TQVPageList pages;
    NavigationSession session{pages};
};

TEST_F(Session, AttachStartsObjectsAndClicksRunTheirScriptsAsTheirOwner) {
    // Made before the attach, so that it is there to receive OM_START and publish its initial
    // state.
    Make<objects::TQuarvelCheckBox>(2, objects::ObjectType::CheckBox,
                                    {"VARNAME=Agreed", "INITSTATE=1"});
    auto* button = Make<objects::TQuarvelPushBtn>(
        1, objects::ObjectType::PushButton, {"NAME=Go", "OBJACTION=SetVar \"[who]\" \"[Self]\""});
    Click(button);
    EXPECT_EQ(Var("who"), "") << "nothing runs before the engine is attached";
    session.attach(engine, {}, {}, false);
    EXPECT_EQ(Var("Agreed"), "Checked") << "OM_START on a page not shown";
    Click(button);
    EXPECT_EQ(Var("who"), "Go");
}

TEST_F(Session, StoreChangesReachEveryPageAndClockTicksOnlyTheShownOne) {
    session.attach(engine, {}, {}, false);
    auto* shown =
        Make<objects::TQuarvelCheckBox>(1, objects::ObjectType::CheckBox, {"VARNAME=Sound"});
    auto* hidden =
        Make<objects::TQuarvelCheckBox>(2, objects::ObjectType::CheckBox, {"VARNAME=Sound"});
    // Makes page 1 the shown one; the difference between the two boxes below rests on this.
    pages.SetPageIndex(1);
    // The value travels from the store through the host to the session, which passes it to both
    // pages.
    variables.SetVariable("Sound", "TRUE");
    EXPECT_EQ(shown->CurrentState(), 1);
    EXPECT_EQ(hidden->CurrentState(), 1);
    // Without a value (time, date and window variables) only the page shown
    // hears of it, and takes it as empty.
    session.broadcastVariable("[SOUND]", std::nullopt);
    // The direct broadcast did not touch the store. It also shows that a name in brackets and
    // capitals still matches VARNAME=Sound.
    EXPECT_EQ(shown->CurrentState(), 0);
    EXPECT_EQ(hidden->CurrentState(), 1);
}

TEST_F(Session, RadioGroupThroughTheRealStore) {
    session.attach(engine, {}, {}, false);
    // The shared variable is what makes the two buttons a group, even across pages; the chosen one
    // writes its text there.
    auto* red = Make<objects::TQuarvelRadioBtn>(1, objects::ObjectType::RadioButton,
                                                {"VARNAME=Colour", "TEXT=Red"});
    auto* blue = Make<objects::TQuarvelRadioBtn>(2, objects::ObjectType::RadioButton,
                                                 {"VARNAME=Colour", "TEXT=Blue"});
    Click(red);
    EXPECT_EQ(Var("Colour"), "Red");
    Click(blue);
    EXPECT_EQ(Var("Colour"), "Blue");
    EXPECT_EQ(red->CurrentState(), 0) << "unchecked through the broadcast, on another page";
}

} // namespace
} // namespace quarvel::pages
