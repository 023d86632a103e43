#pragma once
// Reaching outside the publication: starting programs and documents, typing
// keys into the focused window, opening addresses with the desktop's
// handler, and replacing the running publication by another.

#include <string>
#include <string_view>

namespace quarvel::engine {

// One program start as the command prepared it: the program (a Windows
// path, a bare name or an associated document already resolved by the
// host) and its command-line parameters (Windows quoting rules).
struct ProgramStart {
    std::string program;
    std::string parameters;
    bool wait = false;
    bool hidden = false;
    bool minimized = false;
    bool waitForInput = false;
    bool runOnce = false;
    // `program` is a whole line for the command interpreter (/bin/sh; a
    // leading interpreter word such as DIR is put in its host form).
    bool interpreter = false;
    // `program` is a document: it opens with the desktop's handler.
    bool document = false;
};

// Above 32: started (or found running). 32 or below: the failure's code in
// the classic program-start numbering (2 no such file, 3 no such folder,
// 5 access denied, 11 not an executable, 31 nothing associated, …).
inline constexpr int kProgramStarted = 33;

// One key for the typing of SendKeys, modifiers held around it.
struct KeyStroke {
    enum class Kind { Character, Named };
    Kind kind = Kind::Character;
    char32_t character = 0; // Kind::Character: the character to type
    std::string name;       // Kind::Named: an entry of the key-name table, upper case
    bool shift = false;
    bool control = false;
    bool alt = false;
    int repeat = 1;
};

enum class TypeOutcome {
    Typed,
    NoSuchKey,  // no key of the current layout produces the character
    NoKeyboard, // the display offers no way to inject keys
};

class Programs {
public:
    virtual int startProgram(const ProgramStart& start) = 0;
    virtual TypeOutcome typeKey(const KeyStroke& key) = 0;
    // Opens an address or a document with the desktop's handler; false when
    // no handler took it.
    virtual bool openWithDesktop(std::string_view target) = 0;
    // Replaces the running publication by `file`; false when it was not
    // found (then [LastError] is set) or the close check vetoed.
    virtual bool switchPublication(std::string_view file, bool clearVariables,
                                   bool closeWindows) = 0;

protected:
    ~Programs() = default;
};

} // namespace quarvel::engine
