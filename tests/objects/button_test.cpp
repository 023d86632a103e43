// Buttons: press, drag and release, keyboard clicks, check box and radio
// button variables and groups, and the pictures of push buttons.
#include "objects/buttons.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "objects/variable_watch.h"
#include "platform/codepage.h"
#include "test_page.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quarvel::objects {
namespace {

using pubdef::DecodeKeyLine;

// Drives real button widgets with hand-made Qt events and checks what comes out: the button's
// state number, the actions it runs and the variables it writes. Actions arrive in a sink that
// logs them as strings such as "click Go". Variables live in a fake host that stores each write
// and then broadcasts it over the page, so a click on one object can change another. The fixture
// ties page, sink and host together, and its helpers make and wire objects, send the start message
// and deliver mouse and key events. Some tests call the start helper first, because initial states
// and their writes are checked only after it.
struct Sink : ObjectEventSink {
    std::vector<std::string> calls;
    void RunClickAction(TQuarvelObj& o) override { calls.push_back("click " + o.Name()); }
    void RunEnterAction(TQuarvelObj& o) override { calls.push_back("enter " + o.Name()); }
    void RunExitAction(TQuarvelObj& o) override { calls.push_back("exit " + o.Name()); }
    // The fixture wires RightClick to this handler, so the log says "right" to keep it apart from
    // a left click.
    void RunDoneAction(TQuarvelObj& o, std::string_view) override {
        calls.push_back("right " + o.Name());
    }
    void RunCancelAction(TQuarvelObj&) override {}
    void RunPlayAction(TQuarvelObj&) override {}
    void RunHyperlink(TQuarvelObj&, std::string_view) override {}
};

// Variables as the store keeps them: every write tells all objects.
class Host : public ObjectHost {
public:
    explicit Host(QWidget& page) : page_(page) {}
    bool showMarquee() const override { return marquee; }
    bool switchingPublication() const override { return switching; }
    bool startingUp() const override { return starting; }
    // The value is stored before the broadcast because the message carries a pointer to the stored
    // string. Setting "Sound" to "Checked" logs "[SOUND]=Checked", fills values["[SOUND]"] and
    // then notifies the page.
    void setVariable(std::string_view name, std::string_view value) override {
        const std::string key = Key(name);
        writes.push_back(key + "=" + std::string(value));
        values[key] = std::string(value);
        Broadcast(key);
    }
    // Reading a name that was never set adds it to the map with an empty value, so an unknown
    // variable reads as "".
    std::string variable(std::string_view name) override { return values[Key(name)]; }
    QImage picture(const std::string& name, bool* placeholder) override {
        *placeholder = name == "missing.bmp";
        if (*placeholder) { // a 30 x 10 stand-in: red, green and blue thirds
            QImage stand(30, 10, QImage::Format_RGB32);
            QPainter painter(&stand);
            painter.fillRect(0, 0, 10, 10, Qt::red);
            painter.fillRect(10, 0, 10, 10, Qt::green);
            painter.fillRect(20, 0, 10, 10, Qt::blue);
            return stand;
        }
        auto found = pictures.find(name);
        return found == pictures.end() ? QImage() : found->second;
    }
    // A script's SetVar.
    void Broadcast(const std::string& key) {
        // Adds nothing to `writes`, so a test can play a script by changing `values` and calling
        // this, and the log still holds only what went through setVariable.
        ObjectMessage message;
        message.id = OM_VARIABLECHANGED;
        message.variableName = key;
        // Points into the map. Adding other keys does not move a std::map element, so the pointer
        // stays good even if an object sets another variable while it handles the message.
        message.value = &values[key];
        BroadcastObjectMessage(&page_, message);
    }
    // Reduces every spelling of a name to one map key: "Sound" and "[sound]" both become
    // "[SOUND]". The empty check comes first because front() on an empty string is undefined.
    static std::string Key(std::string_view name) {
        std::string key = platform::CurrentCodePage().upper(name);
        if (key.empty() || key.front() != '[') {
            key = "[" + key + "]";
        }
        return key;
    }

    // The three flags are what the objects see through the getters above. A test sets them before
    // the event or message whose outcome should depend on them.
    bool marquee = false;
    bool switching = false;
    bool starting = false;
    std::map<std::string, std::string> values;
    // Logs the setVariable calls in order as key=value, including those that store an empty text,
    // such as "[SOUND]=".
    std::vector<std::string> writes;
    std::map<std::string, QImage> pictures;

private:
    // Not owned; it only says where broadcasts go.
    QWidget& page_;
};

class Buttons : public ::testing::Test {
protected:
    Buttons() {
        page.resize(300, 200);
        page.setHost(&host);
    }

    template <typename T>
    T* Make(ObjectType type, std::string name, std::initializer_list<const char*> keys = {}) {
        // The cast is unchecked, so T must be the class that CreateObject builds for `type`; a
        // wrong pair compiles and is undefined behaviour.
        auto* button = static_cast<T*>(CreateObject(type, &page, &sink));
        button->setName(std::move(name));
        // The tests count on this 80 x 24 size: local (5, 5) is inside, (200, 5) and (500, 5) are
        // outside, and (40, 12) is the middle.
        button->setGeometry(10, 10, 80, 24);
        for (const char* key : keys) {
            button->applyKey(DecodeKeyLine(key));
        }
        button->wireEvent(ObjectEvent::Click, ActionHandler::RunClickAction);
        button->wireEvent(ObjectEvent::RightClick, ActionHandler::RunDoneAction);
        button->wireEvent(ObjectEvent::MouseEnter, ActionHandler::RunEnterAction);
        button->wireEvent(ObjectEvent::MouseLeave, ActionHandler::RunExitAction);
        button->show();
        return button;
    }
    // Reaches the objects on the page at this moment. One made later needs another call, and that
    // call starts the earlier ones again.
    void Start() {
        ObjectMessage start;
        start.id = OM_START;
        BroadcastObjectMessage(&page, start);
    }
    static void Mouse(QWidget* w, QEvent::Type type, QPoint at,
                      Qt::MouseButton button = Qt::LeftButton) {
        // Follows Qt's rules for mouse events: a release no longer lists its own button as held,
        // while a move names no button but still lists the held one. Without that, a move would
        // not look like a drag.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        // Delivers the event at once and straight to the widget without a hit test, so points
        // outside it arrive too, as they do while a pressed widget holds the mouse.
        QApplication::sendEvent(w, &event);
    }
    static void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(w, QEvent::MouseButtonPress, {5, 5}, button);
        Mouse(w, QEvent::MouseButtonRelease, {5, 5}, button);
    }
    // Sends the press only and no release, so a key click has to come from the press itself.
    static void Key(QWidget* w, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    // Must stay above `host`, whose initializer binds a reference to it; members are built in the
    // order they are declared.
    TestPage page;
    Sink sink;
    Host host{page};
};

// State 1 is pressed and 0 is up. Dragging out while the button is held shows it up, and coming
// back presses it again, so only the place of the release decides whether the click counts.
TEST_F(Buttons, PressDragAndReleaseClickOnlyInside) {
    struct Row {
        const char* name;
        std::vector<std::pair<QEvent::Type, QPoint>> steps;
        // Needs one entry for each step, since the loop reads both lists with the same index.
        // "drag out and back" has four steps and the states 1, 0, 1, 0.
        std::vector<int> statesAfterEachStep;
        bool clicks;
    };
    const QPoint in(5, 5), out(200, 5);
    const Row rows[] = {
        {"release inside",
         {{QEvent::MouseButtonPress, in}, {QEvent::MouseButtonRelease, in}},
         {1, 0},
         true},
        {"drag out and back",
         {{QEvent::MouseButtonPress, in},
          {QEvent::MouseMove, out},
          {QEvent::MouseMove, in},
          {QEvent::MouseButtonRelease, in}},
         {1, 0, 1, 0},
         true},
        {"release outside",
         {{QEvent::MouseButtonPress, in},
          {QEvent::MouseMove, out},
          {QEvent::MouseButtonRelease, out}},
         {1, 0, 0},
         false},
        {"release without press", {{QEvent::MouseButtonRelease, in}}, {0}, false},
    };
    for (const Row& row : rows) {
        // The sink is shared by all rows, so the click of an earlier row has to go first.
        sink.calls.clear();
        auto* button = Make<TQuarvelPushBtn>(ObjectType::PushButton, "Go");
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            Mouse(button, row.steps[i].first, row.steps[i].second);
            EXPECT_EQ(button->CurrentState(), row.statesAfterEachStep[i]) << row.name << " " << i;
        }
        // The comparison holds only for exactly one click, so a doubled click fails the rows that
        // expect one.
        EXPECT_EQ(sink.calls == std::vector<std::string>{"click Go"}, row.clicks) << row.name;
        delete button;
    }
}

TEST_F(Buttons, RightClickRunsItsOwnActionWithoutAPressedLook) {
    auto* button = Make<TQuarvelPushBtn>(ObjectType::PushButton, "Go");
    // The state is read while the right button is still down, the only moment at which a pressed
    // look could show.
    Mouse(button, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    EXPECT_EQ(button->CurrentState(), 0);
    Mouse(button, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton);
    EXPECT_EQ(sink.calls, std::vector<std::string>{"right Go"});
}

TEST_F(Buttons, DisabledButtonsIgnoreClicksAndHotKeys) {
    auto* button = Make<TQuarvelPushBtn>(ObjectType::PushButton, "Go", {"ENABLED=No"});
    Click(button);
    button->HotKeyClick();
    EXPECT_TRUE(sink.calls.empty());
    // The enabled button shows that HotKeyClick does run the click action, so the empty log above
    // comes from ENABLED=No.
    auto* enabled = Make<TQuarvelPushBtn>(ObjectType::PushButton, "Ok");
    enabled->HotKeyClick();
    EXPECT_EQ(sink.calls, std::vector<std::string>{"click Ok"});
}

TEST_F(Buttons, EnterAndSpaceClickOnlyWithTheMarquee) {
    for (bool marquee : {false, true}) {
        // Set before the button is made and started, so the focus policy may be chosen at either
        // point.
        host.marquee = marquee;
        sink.calls.clear();
        auto* button = Make<TQuarvelPushBtn>(ObjectType::PushButton, "Go");
        Start();
        EXPECT_EQ(button->focusPolicy() != Qt::NoFocus, marquee);
        page.show();
        button->setFocus();
        // The keys go straight to the button whether or not it has the focus, so without the
        // marquee the button itself has to turn them down. With it, Space and Return give one
        // click each.
        Key(button, Qt::Key_Space);
        Key(button, Qt::Key_Return);
        const std::vector<std::string> clicks =
            marquee ? std::vector<std::string>{"click Go", "click Go"} : std::vector<std::string>{};
        EXPECT_EQ(sink.calls, clicks) << "marquee " << marquee;
        page.hide();
        delete button;
    }
}

TEST_F(Buttons, CheckBoxTogglesAndWritesItsVariable) {
    auto* box = Make<TQuarvelCheckBox>(ObjectType::CheckBox, "Box", {"VARNAME=Sound"});
    Start();
    EXPECT_TRUE(host.writes.empty()) << "an unchecked box leaves its variable alone";
    Click(box);
    EXPECT_EQ(box->CurrentState(), 1);
    Click(box);
    EXPECT_EQ(box->CurrentState(), 0);
    // Checking writes the word "Checked" and unchecking writes an empty text, not "Unchecked" or
    // "0".
    EXPECT_EQ(host.writes, (std::vector<std::string>{"[SOUND]=Checked", "[SOUND]="}));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"click Box", "click Box"}));
    // Pressed look while the mouse button is held.
    Mouse(box, QEvent::MouseButtonPress, {5, 5});
    // On a check box state 2 is the pressed look, whereas on a push button it is hover.
    EXPECT_EQ(box->CurrentState(), 2);
    // Releasing outside gives up the press: the box returns to 0 instead of toggling to 1.
    Mouse(box, QEvent::MouseButtonRelease, {500, 5});
    EXPECT_EQ(box->CurrentState(), 0);
}

TEST_F(Buttons, CheckBoxFollowsItsVariable) {
    auto* box = Make<TQuarvelCheckBox>(ObjectType::CheckBox, "Box", {"VARNAME=Sound"});
    // Only "true" and "checked" in any letter case check the box; "Yes" and "CHECKED!" do not. The
    // expected states alternate, so each row has to change the box and cannot pass on what the row
    // before it left.
    const struct {
        const char* value;
        int state;
    } rows[] = {{"TRUE", 1}, {"", 0},         {"checked", 1}, {"Yes", 0},
                {"true", 1}, {"CHECKED!", 0}, {"Checked", 1}};
    for (const auto& row : rows) {
        host.values["[SOUND]"] = row.value;
        host.Broadcast("[SOUND]");
        EXPECT_EQ(box->CurrentState(), row.state) << row.value;
    }
}

// The player sends a variable notice only when an object acts on it: a
// caption that shows the variable, a check box bound to it.
TEST_F(Buttons, ObjectsAnswerWhichVariablesTheyWatch) {
    // Watches two variables, since each bracketed name in a caption counts. The queries below use
    // bare names in other letter cases and still match.
    auto* shows =
        Make<TQuarvelPushBtn>(ObjectType::PushButton, "Shows", {"TEXT=Score: [Score] of [max]"});
    auto* plain = Make<TQuarvelPushBtn>(ObjectType::PushButton, "Plain", {"TEXT=Start"});
    auto* box = Make<TQuarvelCheckBox>(ObjectType::CheckBox, "Box", {"VARNAME=Sound"});
    EXPECT_TRUE(AnyObjectWatchesVariable("score"));
    EXPECT_TRUE(AnyObjectWatchesVariable("MAX"));
    EXPECT_TRUE(AnyObjectWatchesVariable("sound"));
    // "Start" is only plain caption text without brackets, "i" is not shown by anything yet, and
    // "Sco" is just the beginning of a watched name; names match whole.
    EXPECT_FALSE(AnyObjectWatchesVariable("Start"));
    EXPECT_FALSE(AnyObjectWatchesVariable("i"));
    EXPECT_FALSE(AnyObjectWatchesVariable("Sco"));

    // A new caption, a new object and a destroyed one count at once.
    plain->setTxt("Lap [i]");
    EXPECT_TRUE(AnyObjectWatchesVariable("I"));
    delete shows;
    EXPECT_FALSE(AnyObjectWatchesVariable("score"));
    delete box;
    EXPECT_FALSE(AnyObjectWatchesVariable("sound"));
    // Bound through VARNAME alone; its caption "Red" names no variable.
    Make<TQuarvelRadioBtn>(ObjectType::RadioButton, "Radio", {"VARNAME=Colour", "TEXT=Red"});
    EXPECT_TRUE(AnyObjectWatchesVariable("colour"));
}

TEST_F(Buttons, InitialStatesAtStart) {
    auto* down = Make<TQuarvelCheckBox>(ObjectType::CheckBox, "A", {"VARNAME=A", "INITSTATE=1"});
    auto* up = Make<TQuarvelCheckBox>(ObjectType::CheckBox, "B", {"VARNAME=B"});
    auto* radio = Make<TQuarvelRadioBtn>(ObjectType::RadioButton, "C",
                                         {"VARNAME=R", "TEXT=Blue", "INITSTATE=1"});
    host.values["[B]"] = "Checked"; // loaded earlier: shown at the next change only
    Start();
    EXPECT_EQ(down->CurrentState(), 1);
    EXPECT_EQ(up->CurrentState(), 0);
    EXPECT_EQ(radio->CurrentState(), 1);
    // Only the objects that start checked write, in the order they were made. The radio button
    // writes its caption, the check box the word "Checked". B stays silent, so its loaded value
    // survives and its box still shows 0.
    EXPECT_EQ(host.writes, (std::vector<std::string>{"[A]=Checked", "[R]=Blue"}));
    // While another publication is switched in, unchecked ones clear theirs.
    host.writes.clear();
    // The second start reaches all four objects. A and C write as before, while B and D, being
    // unchecked, now write empty texts, which wipes the "Checked" loaded into [B].
    host.switching = true;
    auto* other = Make<TQuarvelRadioBtn>(ObjectType::RadioButton, "D", {"VARNAME=S", "TEXT=Red"});
    (void)other;
    Start();
    EXPECT_EQ(host.writes, (std::vector<std::string>{"[A]=Checked", "[B]=", "[R]=Blue", "[S]="}));
}

TEST_F(Buttons, RadioButtonsWithOneVariableFormAGroup) {
    auto* first =
        Make<TQuarvelRadioBtn>(ObjectType::RadioButton, "First", {"VARNAME=Colour", "TEXT=Red"});
    auto* second =
        Make<TQuarvelRadioBtn>(ObjectType::RadioButton, "Second", {"VARNAME=Colour", "TEXT=Green"});
    Start();
    Click(first);
    EXPECT_EQ(host.values["[COLOUR]"], "Red");
    // The buttons have no direct link; they meet in the variable. The click writes "Green", the
    // host broadcasts it, and the first button, whose caption is "Red", unchecks itself.
    Click(second);
    EXPECT_EQ(host.values["[COLOUR]"], "Green");
    EXPECT_EQ(first->CurrentState(), 0);
    EXPECT_EQ(second->CurrentState(), 1);
    // A checked radio button runs nothing and writes nothing.
    sink.calls.clear();
    host.writes.clear();
    Click(second);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_TRUE(host.writes.empty());
    // A script choosing by value checks the matching one, any letter case.
    host.values["[COLOUR]"] = "RED";
    host.Broadcast("[COLOUR]");
    EXPECT_EQ(first->CurrentState(), 1);
    EXPECT_EQ(second->CurrentState(), 0);
}

TEST_F(Buttons, RadioCaptionsAreWrittenPrepared) {
    auto* radio = Make<TQuarvelRadioBtn>(ObjectType::RadioButton, "R",
                                         {"VARNAME=Shop", "TEXT=Salt & ^Pepper"});
    Click(radio);
    // Preparing doubles "&", so that it shows as a plain character, and turns "^" into "&", Qt's
    // mark for an access key.
    EXPECT_EQ(host.values["[SHOP]"], "Salt && &Pepper");
    // The write comes straight back as a broadcast. The button must compare it with the prepared
    // caption; against the raw "Salt & ^Pepper" it would not match and would uncheck itself.
    EXPECT_EQ(radio->CurrentState(), 1);
}

// A 90 x 10 library strip: red, green and blue thirds.
QImage LibraryStrip() {
    // A new QImage has undefined pixels, so the three rectangles have to cover all 90 x 10 of
    // them.
    QImage strip(90, 10, QImage::Format_RGB32);
    QPainter painter(&strip);
    painter.fillRect(0, 0, 30, 10, Qt::red);
    painter.fillRect(30, 0, 30, 10, Qt::green);
    painter.fillRect(60, 0, 30, 10, Qt::blue);
    painter.setPen(Qt::white); // bottom-left pixel white: the transparent colour
    painter.drawPoint(0, 9);
    return strip;
}

TEST_F(Buttons, PicturesFollowTheButtonState) {
    host.pictures["strip.bmp"] = LibraryStrip();
    QImage up(20, 10, QImage::Format_RGB32);
    up.fill(Qt::yellow);
    up.setPixel(0, 9, qRgb(255, 255, 255)); // the transparent colour
    host.pictures["up.bmp"] = up;
    // A frame is a third of the strip, 30 x 10. Centred in 80 x 24 it covers x 25 to 54 and y 7 to
    // 16, so the pixel read at (40, 12) lies inside it.
    auto* library = Make<TQuarvelPushBtn>(
        ObjectType::PushButton, "Lib",
        {"IMAGESTYLE=1", "LIBIMAGE=strip.bmp", "BEVELWIDTH=0", "LINEWIDTH=0"});
    auto* single =
        Make<TQuarvelPushBtn>(ObjectType::PushButton, "One",
                              {"IMAGESTYLE=2", "UPIMAGE=up.bmp", "BEVELWIDTH=0", "LINEWIDTH=0"});
    // grab() paints the widget there and then, so the colour belongs to the state at the time of
    // the call.
    auto centre = [](QWidget* w) { return w->grab().toImage().pixelColor(40, 12); };
    EXPECT_EQ(centre(library), QColor(Qt::red)) << "up: first frame";
    Mouse(library, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(centre(library), QColor(Qt::blue)) << "down: third frame";
    // Released outside to end the press without a click, so that the enter event below finds the
    // button up and can show hover.
    Mouse(library, QEvent::MouseButtonRelease, {500, 5});
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(library, &enter);
    EXPECT_EQ(library->CurrentState(), 2);
    EXPECT_EQ(centre(library), QColor(Qt::green)) << "hover: second frame";
    // Only an up image: pressed shows it too; no hover state without a hover image.
    Mouse(single, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(centre(single), QColor(Qt::yellow));
    // Entered while still held and then released inside, so the button ends up under the mouse,
    // where one with a hover image would show state 2.
    QApplication::sendEvent(single, &enter);
    Mouse(single, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(single->CurrentState(), 0);
}

TEST_F(Buttons, APlaceholderForALibraryStripIsDrawnWhole) {
    auto* button = Make<TQuarvelPushBtn>(
        ObjectType::PushButton, "Lib",
        {"IMAGESTYLE=1", "LIBIMAGE=missing.bmp", "BEVELWIDTH=0", "LINEWIDTH=0"});
    // 80 x 24 button, 30 x 10 picture centred: x 25..54; a third would be 10 wide.
    const QImage shown = button->grab().toImage();
    // The pixels fall on columns 2, 15 and 27 of the picture, one in each third. Cut like a strip,
    // only the red third would be drawn, at x 35 to 44, and all three checks would fail.
    EXPECT_EQ(shown.pixelColor(27, 12), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(40, 12), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(52, 12), QColor(Qt::blue));
}

TEST_F(Buttons, HoverRaisesEnterAndLeaveOnceAndNotWhileStartingUp) {
    auto* button = Make<TQuarvelPushBtn>(ObjectType::PushButton, "Go");
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &enter);
    // A second enter without a leave between them must not run the action again.
    QApplication::sendEvent(button, &enter);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"enter Go", "exit Go"}));
    host.starting = true;
    sink.calls.clear();
    // The leave above has reset the button, so this is a real entry: it becomes hot, and only the
    // action is held back.
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->Hot());
    EXPECT_TRUE(sink.calls.empty());
}

} // namespace
} // namespace quarvel::objects
