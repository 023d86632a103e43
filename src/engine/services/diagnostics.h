#pragma once
// Notes on standard error: --trace lines and capabilities this build lacks.

#include <string_view>

namespace quarvel::engine {

class Diagnostics {
public:
    // One line of --trace output (standard error); a no-op when tracing is off.
    virtual void trace(std::string_view line) = 0;
    virtual bool tracing() = 0;
    // A one-line note on standard error (a capability this build lacks).
    virtual void notice(std::string_view text) = 0;

protected:
    ~Diagnostics() = default;
};

} // namespace quarvel::engine
