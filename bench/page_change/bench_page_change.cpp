// A page change between two pages of 100 objects each, without an effect:
// the time from ChangePage to OM_PAGESHOWN on the new page, median over 200
// changes, against one full-window QWidget::grab of the same page measured
// in the same run.
#include "../../tests/engine/fake_host.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "objects/object_factory.h"
#include "objects/quarvel_obj.h"
#include "pages/navigation_session.h"
#include "pages/page_list.h"
#include "pubdef/key_line.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace quarvel;

// Notes when its page has been shown.
class ShownProbe : public objects::TQuarvelObj {
public:
    // Keeps a reference to the caller's time, so the probes on both pages write to the same
    // variable and main reads whichever page was shown last.
    ShownProbe(QWidget* parent, Clock::time_point& shownAt) : TQuarvelObj(parent), at_(shownAt) {}
    // Other messages are ignored, and the answer is 0 in either case.
    int objectMessage(const objects::ObjectMessage& message) override {
        if (message.id == objects::OM_PAGESHOWN) {
            at_ = Clock::now();
        }
        return 0;
    }

private:
    Clock::time_point& at_;
};

// Places 99 objects; the probe main adds is the hundredth. The seed shifts the captions so that
// the two pages differ: main passes 200 and 300, giving "Item 200" to "Item 298" and "Item 300" to
// "Item 398".
void FillPage(pages::TQuarvelBackground* background, objects::ObjectEventSink* sink, int seed) {
    for (int i = 0; i < 99; ++i) {
        const objects::ObjectType type =
            i % 2 == 0 ? objects::ObjectType::PushButton : objects::ObjectType::CheckBox;
        objects::TQuarvelObj* object = objects::CreateObject(type, background, sink);
        object->setGeometry(10 + (i % 10) * 62, 10 + (i / 10) * 46, 58, 40);
        object->applyKey(pubdef::DecodeKeyLine("TEXT=Item " + std::to_string(i + seed)));
        object->show();
    }
}

// With 200 values the index is 100, the upper of the two middle ones. The copy is sorted, and it
// must not be empty.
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

    engine::testing::FakeHost host;
    engine::VariableStore variables(host);
    engine::ScriptEngine engine(host, variables);

    QWidget window;
    window.resize(640, 480);
    pages::TQVPageList pages(&window);
    pages.setGeometry(0, 0, 640, 480);
    pages::NavigationSession session(pages);
    Clock::time_point shownAt;
    for (const char* name : {"", "First", "Second"}) {
        pages::TQVPage* page = pages.AddPage(name, pages.PageCount());
        pages::TQuarvelBackground* background = page->CreateBackground();
        background->SetDisplayRect(QRect(0, 0, 640, 480));
        // The count already includes the page just added, so it is 1 for the page with the empty
        // name, which stays without objects or a probe.
        if (pages.PageCount() > 1) {
            FillPage(background, &session, pages.PageCount() * 100);
            (new ShownProbe(background, shownAt))->setGeometry(0, 0, 1, 1);
        }
    }
    // The session is attached to the engine before its navigator is fetched and dereferenced.
    session.attach(engine, {}, {}, false);
    window.show();
    pages::PageNavigator& navigator = *session.navigator();
    // Shows the first filled page and lets its paint finish, so the first timed change starts from
    // a settled window.
    navigator.ShowPage(1);
    QCoreApplication::processEvents();

    constexpr int kChanges = 200;
    std::vector<double> changes;
    changes.reserve(kChanges);
    for (int i = 0; i < kChanges; ++i) {
        // Alternates between indices 1 and 2, so each round is a real change; index 0 is the page
        // with the empty name.
        const int target = navigator.CurrentPage() == 1 ? 2 : 1;
        const auto start = Clock::now();
        navigator.ChangePage(target);
        // The time comes from the probe, not from the return of ChangePage. The message must
        // therefore arrive during the call; if it came later, shownAt would still hold the
        // previous change's time.
        changes.push_back(std::chrono::duration<double, std::milli>(shownAt - start).count());
        // Events left over from the change are handled outside the measured span, so they do not
        // weigh on the next one.
        QCoreApplication::processEvents();
    }

    std::vector<double> grabs;
    grabs.reserve(kChanges);
    for (int i = 0; i < kChanges; ++i) {
        const auto start = Clock::now();
        // The picture is destroyed at the end of the round, after the clock has been read, so
        // freeing it is not measured.
        const QPixmap picture = window.grab();
        grabs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        (void)picture;
    }

    const double change = Median(changes);
    const double grab = Median(grabs);
    std::printf("page change (100 objects each, no effect), median of %d: %.3f ms\n", kChanges,
                change);
    std::printf("full-window grab of the same page, median of %d: %.3f ms\n", kChanges, grab);
    // A change of 6 ms against a grab of 3 ms prints 2.00x, within the target.
    std::printf("ratio page change / grab: %.2fx (target 3x or less)\n", change / grab);
    return 0;
}
