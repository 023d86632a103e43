// Input objects against references measured in the same run:
//  - ListBoxAddItem of 100,000 items, as a script loop through the engine
//    and as the list's own item call, against QListWidget::addItem of the
//    same strings;
//  - ListBoxSort of 100,000 items against std::sort of the same byte
//    strings with the same comparison;
//  - one keystroke in a masked edit field bound to a variable with a
//    change action (the variable written, every object told, the action
//    run by the engine), in process time, against its 1 ms budget.
#include "../../tests/engine/fake_host.h"
#include "commands/input_object_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "objects/edit_field.h"
#include "objects/item_list.h"
#include "objects/list_box.h"
#include "objects/object_factory.h"
#include "pages/navigation_session.h"
#include "pages/page_list.h"
#include "pubdef/key_line.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quarvel;
using Clock = std::chrono::steady_clock;

// Sets up real pages with two list boxes and a masked edit field, joins them to a script engine,
// and times them against Qt and std::sort. Variable notices reach the pages through BenchHost,
// which passes them to the navigation session. The stages depend on their order: the adding stage
// fills the Direct list that the sorting stage then sorts. After each stage the result is checked,
// and a mismatch returns 1 before any figures are printed.
constexpr int kItems = 100'000;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The engine's host with the real pages behind its variable notices.
class BenchHost : public engine::testing::FakeHost {
public:
    // Keeps a reference, so the session has to outlive the host; main declares the session first,
    // and locals are destroyed in reverse order.
    explicit BenchHost(pages::NavigationSession& session) : session_(session) {}
    void notifyVariableChanged(std::string_view name,
                               const std::optional<std::string>& value) override {
        session_.broadcastVariable(name, value);
    }

private:
    pages::NavigationSession& session_;
};

// The seed is fixed, so runs with the same standard library get the same words. The range from A
// to z takes in both cases and the six punctuation characters between them, which gives the sort
// more than plain letters to compare.
std::vector<std::string> RandomWords(int count) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> letter('A', 'z');
    std::uniform_int_distribution<int> length(4, 16);
    std::vector<std::string> words;
    words.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::string word(length(random), 'a');
        for (char& c : word) {
            c = static_cast<char>(letter(random));
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Processor time used by the whole process, so time spent waiting does not count. It suits
// differences between two calls, not absolute times.
double ProcessSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin when it is constructed.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    QWidget window;
    window.resize(640, 480);
    pages::TQVPageList pages(&window);
    pages.setGeometry(0, 0, 640, 480);
    pages::NavigationSession session(pages);
    BenchHost host(session);
    engine::VariableStore variables(host);
    engine::ScriptEngine engine(host, variables);
    commands::RegisterInputObjectCommands(engine.Handlers());

    pages.AddPage("", 0)->CreateBackground()->SetDisplayRect(QRect(0, 0, 640, 480));
    pages::TQuarvelBackground* page = pages.AddPage("Form", 1)->CreateBackground();
    page->SetDisplayRect(QRect(0, 0, 640, 480));
    // Creates an object on the form page and configures it from text keys decoded like lines of a
    // definition, so that a new object here needs just its type and its keys.
    auto make = [&](objects::ObjectType type, std::initializer_list<const char*> keys) {
        objects::TQuarvelObj* object = objects::CreateObject(type, page, &session);
        object->setBeingRead(true);
        for (const char* key : keys) {
            object->applyKey(pubdef::DecodeKeyLine(key));
        }
        object->setBeingRead(false);
        object->show();
        return object;
    };
    auto* scripted = static_cast<objects::TQuarvelListBox*>(
        make(objects::ObjectType::ListBox, {"NAME=Scripted", "VARNAME=Pick", "W=200", "H=300"}));
    auto* direct = static_cast<objects::TQuarvelListBox*>(
        make(objects::ObjectType::ListBox,
             {"NAME=Direct", "VARNAME=Chosen", "X=210", "W=200", "H=300"}));
    // The change action adds one to the variable Keys, which gives a count to compare with the
    // number of keystrokes sent.
    auto* edit = static_cast<objects::TQuarvelEditField*>(
        make(objects::ObjectType::EditField,
             {"NAME=Phone", "VARNAME=Phone", "Y=310", "W=200", "H=24",
              "EDITMASK=(999) 000-0000;1;_", "OBJACTION=Math \"[Keys]+1\" \"0\" \"[Keys]\""}));
    // The commands find the lists as the player's lookup would.
    host.classObjects.emplace_back("Scripted", scripted);
    host.classObjects.emplace_back("Direct", direct);
    session.attach(engine, {}, {}, false);
    session.setStartingUp(false);
    // Showing the window, turning to the form and handling the pending events happen here, so that
    // this work does not fall into the first timing.
    window.show();
    pages.SetPageIndex(1);
    QCoreApplication::processEvents();

    const std::vector<std::string> words = RandomWords(kItems);

    // --- adding --------------------------------------------------------------------
    QListWidget reference;
    auto start = Clock::now();
    for (const std::string& word : words) {
        // The conversion to QString is part of the reference time, since QListWidget cannot take
        // the byte string itself.
        reference.addItem(QString::fromLatin1(word));
    }
    const double qtAdd = Seconds(start);

    start = Clock::now();
    for (const std::string& word : words) {
        direct->appendItem(word);
    }
    const double itemAdd = Seconds(start);

    variables.SetVariable("Words", "");
    // A script of three lines that counts i from 1 to kItems and adds one item per round. It is
    // built before the clock starts, so the time covers running it and not putting the text
    // together.
    std::string script = "Loop \"1\" \"" + std::to_string(kItems) +
                         "\" \"[i]\"\r\nListBoxAddItem \"Scripted\" \"\" \"w[i]\"\r\nEndLoop";
    start = Clock::now();
    engine.RunActionScript(script, false, false, -1, {});
    const double scriptAdd = Seconds(start);
    // Both lists must hold the full count, or the times would describe different amounts of work.
    if (scripted->itemCount() != kItems || direct->itemCount() != kItems) {
        std::fprintf(stderr, "lists hold %d and %d items\n", scripted->itemCount(),
                     direct->itemCount());
        return 1;
    }
    // Handles what the added items left in the event queue, so that it is not charged to the sort.
    QCoreApplication::processEvents();

    // --- sorting -------------------------------------------------------------------
    std::vector<std::string> copy = words;
    start = Clock::now();
    // Sorts a copy, which then serves twice: as the reference time and as the expected contents of
    // the sorted list.
    std::sort(copy.begin(), copy.end(), objects::ItemsInOrder);
    const double stdSort = Seconds(start);

    start = Clock::now();
    // Runs as a script line, so the time includes the engine's handling of that line as well as
    // the sort.
    engine.RunActionScript("ListBoxSort \"Direct\"", false, false, -1, {});
    const double listSort = Seconds(start);
    if (direct->Items() != copy) {
        std::fprintf(stderr, "the sorted list differs from std::sort\n");
        return 1;
    }

    // --- a keystroke in a masked edit -----------------------------------------------
    constexpr int kKeystrokes = 2000;
    QWidget* target = edit->LineEdit();
    target->setFocus();
    double keyTime = 0;
    for (int i = 0; i < kKeystrokes; ++i) {
        // The mask has ten digit places, so after ten keys the cursor goes back to the start and
        // the next round overwrites the digits.
        if (i % 10 == 0) {
            edit->LineEdit()->setCursorPosition(0);
        }
        // Each round of ten types other digits, so every key changes the text.
        const int d = (i + i / 10) % 10;
        // Position 0 gets 0 in the first round (i = 0) and 1 in the second (i = 10, d = 11 % 10).
        const QString digit(QChar(u'0' + d));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + d, Qt::NoModifier, digit);
        // Read after the event is built, so the measured span covers delivering the key and
        // handling the events it causes.
        const double before = ProcessSeconds();
        QApplication::sendEvent(target, &press);
        QCoreApplication::processEvents(); // the change action runs
        keyTime += ProcessSeconds() - before;
    }
    // Variables hold text, so the count is compared as the string 2000. A key that changed
    // nothing, or an action that ran twice, would show up here.
    if (variables.GetVariable("Keys") != std::to_string(kKeystrokes)) {
        std::fprintf(stderr, "the change action ran %s times\n",
                     variables.GetVariable("Keys").c_str());
        return 1;
    }
    // The mean over the keystrokes, from seconds to milliseconds: 1 s in total over 2000 keys is
    // 0.5 ms each.
    const double perKey = keyTime / kKeystrokes * 1000.0;

    std::printf("QListWidget::addItem x %d: %.1f ms\n", kItems, qtAdd * 1000);
    std::printf("list box item call x %d: %.1f ms, ratio %.2fx (target 3x or less)\n", kItems,
                itemAdd * 1000, itemAdd / qtAdd);
    // This ratio is printed without a target, since it includes the script engine's work for each
    // round of the loop.
    std::printf("ListBoxAddItem script loop x %d: %.1f ms, ratio %.2fx\n", kItems, scriptAdd * 1000,
                scriptAdd / qtAdd);
    std::printf("std::sort of %d byte strings: %.1f ms\n", kItems, stdSort * 1000);
    std::printf("ListBoxSort of %d items: %.1f ms, ratio %.2fx (target 2x or less)\n", kItems,
                listSort * 1000, listSort / stdSort);
    std::printf("masked edit keystroke (variable, change action): %.3f ms process time, "
                "ratio to the 1 ms budget %.2fx (target 1x or less)\n",
                perKey, perKey / 1.0);
    return 0;
}
