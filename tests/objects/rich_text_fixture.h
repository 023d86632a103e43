/*
 * Lets a test create an object, drive it by messages and mouse events, and read back what it
 * reported. Make applies the keys to a new object on the shown page, and Send broadcasts page
 * messages such as entering or leaving. The host's setVariable stores a value and then broadcasts
 * the change, so objects can update themselves before it returns. Events the objects raise are
 * collected in the sink, some only after the event loop has run.
 */
#pragma once
// What the text and article tests share: a page with a host that keeps
// variables (every write tells the page's objects, references nest as the
// variable store substitutes them) and text files, and a sink recording
// the events that reach the main window.

#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "objects/object_messages.h"
#include "platform/codepage.h"
#include "test_page.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quarvel::objects {

struct RichTextSink : ObjectEventSink {
    std::vector<std::string> calls;
    void RunClickAction(TQuarvelObj& o) override { calls.push_back("click " + o.Name()); }
    void RunEnterAction(TQuarvelObj& o) override { calls.push_back("enter " + o.Name()); }
    void RunExitAction(TQuarvelObj& o) override { calls.push_back("exit " + o.Name()); }
    void RunDoneAction(TQuarvelObj&, std::string_view) override {}
    void RunCancelAction(TQuarvelObj&) override {}
    void RunPlayAction(TQuarvelObj&) override {}
    void RunHyperlink(TQuarvelObj& o, std::string_view code) override {
        calls.push_back("link " + o.Name() + " " + std::string(code));
    }
};

class RichTextHost : public ObjectHost {
public:
    explicit RichTextHost(QWidget& page) : page_(page) {}

    // [NAME] by its value, innermost references first.
    std::string substitute(std::string_view text) override {
        std::string out(text);
        // Each round replaces one reference, so a call resolves at most eight. The limit also ends
        // the work when a value refers to itself.
        for (int round = 0; round < 8; ++round) {
            const std::size_t close = out.find(']');
            if (close == std::string::npos) {
                break;
            }
            // The nearest "[" before the first "]" opens an innermost reference. With INNER as
            // "Name" and NAME as "Bob", "[[Inner]]" becomes "[Name]" and in the next round "Bob".
            const std::size_t open = out.rfind('[', close);
            if (open == std::string::npos) {
                break;
            }
            // Indexing the map gives an empty string for an unknown name, so an unset variable
            // vanishes from the text.
            out.replace(open, close - open + 1, values[Key(out.substr(open, close - open + 1))]);
        }
        return out;
    }
    std::string variable(std::string_view name) override { return values[Key(name)]; }
    void setVariable(std::string_view name, std::string_view value) override {
        const std::string key = Key(name);
        // Stored before the broadcast, so an object that asks for the text again while handling
        // the message gets the new value. The message points at the map's own string, which stays
        // in place when other variables are added.
        values[key] = std::string(value);
        ObjectMessage message;
        message.id = OM_VARIABLECHANGED;
        message.variableName = key;
        message.value = &values[key];
        BroadcastObjectMessage(&page_, message);
    }
    std::optional<std::string> textFile(std::string_view name) override {
        const auto found = files.find(platform::CurrentCodePage().upper(name));
        if (found == files.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    bool startingUp() const override { return starting; }
    bool showMarquee() const override { return marquee; }
    RichTextSettings richTextSettings() const override { return settings; }

    // Brings the spellings of a name to one map key: "Name", "NAME" and "[Name]" all become
    // "[NAME]". Tests that fill the values directly must use that form.
    static std::string Key(std::string_view name) {
        std::string key = platform::CurrentCodePage().upper(name);
        if (key.empty() || key.front() != '[') {
            key = "[" + key + "]";
        }
        return key;
    }

    std::map<std::string, std::string> values;
    std::map<std::string, std::string> files; // upper-case names
    bool starting = false;
    bool marquee = false;
    RichTextSettings settings;

private:
    QWidget& page_;
};

class RichTextObjects : public ::testing::Test {
protected:
    RichTextObjects() {
        page.resize(400, 300);
        // The host needs the page when it is constructed, so the page is declared first and
        // receives its host only here.
        page.setHost(&host);
        page.show();
    }

    template <typename T>
    T* Make(ObjectType type, std::initializer_list<const char*> keys,
            QRect geometry = {10, 10, 200, 100}) {
        auto* object = static_cast<T*>(CreateObject(type, &page, &sink));
        object->setName("o");
        object->setBeingRead(true);
        for (const char* key : keys) {
            object->applyKey(pubdef::DecodeKeyLine(key));
        }
        object->setBeingRead(false);
        object->setGeometry(geometry);
        // The page is already visible, and Qt leaves a child added to a visible parent hidden
        // until it is shown itself.
        object->show();
        return object;
    }
    void Send(int id) {
        ObjectMessage message;
        message.id = id;
        BroadcastObjectMessage(&page, message);
    }
    // The point is in the widget's own coordinates. Both events are handled before this returns,
    // but actions the object defers need processEvents afterwards.
    static void Click(QWidget* widget, QPoint at) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }

    TestPage page;
    RichTextSink sink;
    RichTextHost host{page};
};

} // namespace quarvel::objects
