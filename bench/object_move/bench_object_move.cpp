// 10,000 MoveObject commands on a shown page of 100 objects (each found by
// name, moved, its old and new place repainted, the page told), against
// 10,000 plain QWidget::move calls with an update on the same objects,
// measured in the same run. Both end with the paint they caused.
#include "../../tests/engine/fake_host.h"
#include "commands/object_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "objects/object_factory.h"
#include "objects/quarvel_obj.h"
#include "pages/navigation_session.h"
#include "pages/page_list.h"
#include "pubdef/key_line.h"
#include "shell/page_objects.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace quarvel;

constexpr int kObjects = 100;
constexpr int kMoves = 10000;
constexpr int kRounds = 5;

// The test host with the shell's objects service in place of the fake.
class BenchHost : public engine::testing::FakeHost {
public:
    // Only a reference is kept, so the objects service must outlive the host. In main it is
    // declared first for that reason.
    explicit BenchHost(engine::Objects& objects) : objects_(objects) {}
    engine::Objects& objects() override { return objects_; }

private:
    engine::Objects& objects_;
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy, so the caller's times keep their order. Five rounds give index 2, the third
// smallest; an empty vector is not allowed.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    QWidget window;
    window.resize(640, 480);
    // The list is a child of window but also a local. Being declared later, it is destroyed first
    // and detaches itself, so window does not delete it.
    pages::TQVPageList pages(&window);
    pages.setGeometry(0, 0, 640, 480);
    pages::NavigationSession session(pages);
    std::vector<objects::TQuarvelObj*> placed;
    // The page with the empty name comes first and gets a background but no objects; the one at
    // index 1 carries the objects.
    for (const char* name : {"", "Page"}) {
        pages::TQVPage* page = pages.AddPage(name, pages.PageCount());
        pages::TQuarvelBackground* background = page->CreateBackground();
        background->SetDisplayRect(QRect(0, 0, 640, 480));
        // AddPage has already raised the count, so 2 means the second page is being filled.
        if (pages.PageCount() == 2) {
            for (int i = 0; i < kObjects; ++i) {
                const objects::ObjectType type =
                    i % 2 == 0 ? objects::ObjectType::PushButton : objects::ObjectType::Rectangle;
                objects::TQuarvelObj* object = objects::CreateObject(type, background, &session);
                object->applyKey(pubdef::DecodeKeyLine("NAME=Object" + std::to_string(i)));
                // Ten objects to a row, 62 apart across and 46 down: object 37 is in column 7, row
                // 3, at (444, 148). The last one ends at 626 by 464, inside the 640 by 480 page.
                object->setGeometry(10 + (i % 10) * 62, 10 + (i / 10) * 46, 58, 40);
                object->show();
                // The plain loop uses these pointers directly, so it has no lookup by name in its
                // time.
                placed.push_back(object);
            }
        }
    }
    // The page is selected, shown and painted before the clock first starts, so the first paint
    // falls outside the measurements.
    pages.SetPageIndex(1);
    window.show();
    QCoreApplication::processEvents();

    shell::PageObjectsEnvironment environment;
    // The function captures the page list by reference, so pages must outlive the service that
    // calls it.
    environment.pages = [&pages] { return &pages; };
    shell::PageObjects objects(std::move(environment));
    BenchHost host(objects);
    engine::VariableStore variables(host);
    engine::ScriptEngine engine(host, variables);
    // The handlers have to be registered before Find can return the one for MoveObject.
    commands::RegisterObjectCommands(engine.Handlers());
    const engine::CommandHandler* moveObject = engine.Handlers().Find(engine::code::MoveObject);
    const std::optional<engine::FoundAction> found = engine.Commands().FindAction("MoveObject");
    // Stops before the handler pointer and the optional action are dereferenced below.
    if (moveObject == nullptr || !found) {
        std::fprintf(stderr, "MoveObject is not registered\n");
        return 1;
    }
    engine::TActionScriptRec run;
    engine::PreparedArguments args;
    args.Count = 3;
    // One context serves all the calls; between them only the three parameters change, so
    // preparing a command is not part of the time.
    engine::CommandContext context{engine, run, *found, args};

    // The objects and places of the moves, prepared once for both loops.
    std::vector<std::string> names;
    std::vector<std::string> xs, ys;
    for (int i = 0; i < kMoves; ++i) {
        // 37 and 100 share no factor, so each run of 100 moves touches each object once: i = 1
        // picks object 37, i = 3 picks 11. The names start in lower case while the NAME keys above
        // have a capital, so the lookup must ignore case to find them.
        names.push_back("object" + std::to_string((i * 37) % kObjects));
        // x runs from 5 to 584 and y from 5 to 434. Both are kept as text, the form in which the
        // command receives them.
        xs.push_back(std::to_string(5 + (i * 13) % 580));
        ys.push_back(std::to_string(5 + (i * 7) % 430));
    }

    std::vector<double> commandTimes, plainTimes;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        for (int i = 0; i < kMoves; ++i) {
            args.Param[0] = names[i];
            args.Param[1] = xs[i];
            args.Param[2] = ys[i];
            (*moveObject)(context);
        }
        // The repaints caused by the moves are handled here, before the clock is read, so they
        // count in the command's time. The plain loop ends in the same way.
        QCoreApplication::processEvents();
        commandTimes.push_back(Milliseconds(Clock::now() - start));

        start = Clock::now();
        for (int i = 0; i < kMoves; ++i) {
            // The index formula must stay the same as for the names above, or the two loops would
            // move different objects.
            QWidget* object = placed[static_cast<std::size_t>((i * 37) % kObjects)];
            // The numbers are parsed from the same strings inside the timed loop, so the plain
            // figure includes that conversion too.
            object->move(std::stoi(xs[i]), std::stoi(ys[i]));
            object->update();
        }
        QCoreApplication::processEvents();
        plainTimes.push_back(Milliseconds(Clock::now() - start));
    }

    const double command = Median(commandTimes);
    const double plain = Median(plainTimes);
    std::printf("%d MoveObject commands, page of %d objects, median of %d: %.2f ms\n", kMoves,
                kObjects, kRounds, command);
    std::printf("%d QWidget::move + update on the same objects, median of %d: %.2f ms\n", kMoves,
                kRounds, plain);
    std::printf("ratio MoveObject / QWidget::move: %.2fx (target 3x or less)\n", command / plain);
    return 0;
}
