#pragma once
// What the input object tests share: a page whose host keeps variables as
// the store does (every write tells every object on the page, as a script's
// SetVar does) and a sink that records each action together with the value
// the bound variable had when it ran.

#include "objects/object_events.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "objects/quarvel_obj.h"
#include "platform/codepage.h"
#include "pubdef/key_line.h"
#include "test_page.h"

#include <QApplication>
#include <QKeyEvent>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace quarvel::objects::testing {

class VariableHost : public ObjectHost {
public:
    explicit VariableHost(QWidget& page) : page_(page) {}
    bool startingUp() const override { return starting; }
    bool switchingPublication() const override { return switching; }
    // Bracketed names without regard to case; nothing else of the store's
    // substitution.
    std::string substitute(std::string_view text) override {
        std::string out(text);
        for (const auto& [key, value] : values) {
            const platform::CodePage& codePage = platform::CurrentCodePage();
            for (auto at = codePage.upper(out).find(key); at != std::string::npos;
                 at = codePage.upper(out).find(key)) {
                out.replace(at, key.size(), value);
            }
        }
        return out;
    }
    void setVariable(std::string_view name, std::string_view value) override {
        const std::string key = Key(name);
        writes.push_back(key + "=" + std::string(value));
        if (values[key] == value) {
            return; // the store tells nobody of a write that changes nothing
        }
        values[key] = std::string(value);
        Broadcast(key);
    }
    std::string variable(std::string_view name) override { return values[Key(name)]; }
    // A script's SetVar.
    void setVar(std::string_view name, std::string_view value) {
        const std::string key = Key(name);
        values[key] = std::string(value);
        Broadcast(key);
    }
    void Broadcast(const std::string& key) {
        ObjectMessage message;
        message.id = OM_VARIABLECHANGED;
        message.variableName = key;
        message.value = &values[key];
        BroadcastObjectMessage(&page_, message);
    }
    static std::string Key(std::string_view name) {
        std::string key = platform::CurrentCodePage().upper(name);
        if (key.empty() || key.front() != '[') {
            key = "[" + key + "]";
        }
        return key;
    }

    bool starting = false;
    bool switching = false;
    std::map<std::string, std::string> values;
    std::vector<std::string> writes;

private:
    QWidget& page_;
};

// Records "change NAME [V]" for each ChangeAction, with the bound variable
// [V] as the action would see it.
struct RecordingSink : ObjectEventSink {
    explicit RecordingSink(VariableHost& host) : host_(host) {}
    std::vector<std::string> calls;
    void RunClickAction(TQuarvelObj& o) override {
        calls.push_back("change " + o.Name() + " " + host_.variable(o.VarName()));
    }
    // The pointer of the offscreen screen may rest over a new object: the
    // mouse actions are recorded only when a test asks.
    bool mouse = false;
    void RunEnterAction(TQuarvelObj& o) override {
        if (mouse) {
            calls.push_back("enter " + o.Name());
        }
    }
    void RunExitAction(TQuarvelObj& o) override {
        if (mouse) {
            calls.push_back("exit " + o.Name());
        }
    }
    void RunDoneAction(TQuarvelObj&, std::string_view) override {}
    void RunCancelAction(TQuarvelObj&) override {}
    void RunPlayAction(TQuarvelObj&) override {}
    void RunHyperlink(TQuarvelObj&, std::string_view) override {}

private:
    VariableHost& host_;
};

// A page with its host and sink, shown and active so that focus works.
struct InputPage {
    TestPage page;
    VariableHost host{page};
    RecordingSink sink{host};

    InputPage() {
        page.setHost(&host);
        page.resize(400, 300);
        page.show();
        page.activateWindow();
        QApplication::setActiveWindow(&page);
    }
    // An object made by the loader's steps from `keys`, then started.
    template <typename T>
    T* make(ObjectType type, std::initializer_list<const char*> keys) {
        auto* object = static_cast<T*>(CreateObject(type, &page, &sink));
        object->setBeingRead(true);
        for (const char* key : keys) {
            object->applyKey(pubdef::DecodeKeyLine(key));
        }
        object->setBeingRead(false);
        object->show();
        return object;
    }
    void start() {
        host.starting = true;
        ObjectMessage message;
        message.id = OM_START;
        BroadcastObjectMessage(&page, message);
        host.starting = false;
        QApplication::processEvents();
        sink.calls.clear();
        host.writes.clear();
    }
};

inline void Type(QWidget* target, int key, const QString& text = {},
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

inline void TypeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        Type(target, c.toUpper().unicode(), QString(c));
        QApplication::processEvents();
    }
}

} // namespace quarvel::objects::testing
