#pragma once
// `ParseSwitch`: the publication's own command-line switches ("/B", "/K<page>").

#include <string>
#include <vector>

namespace quarvel::shell {

struct SwitchValue {
    bool found = false;
    std::string value; // upper-cased text after the letter; empty if none
};

// Scans every argument that begins with "-" or "/" and whose second
// character, upper-cased, is `letter`. The last matching argument longer than
// two characters gives the value, from its third character on, upper-cased
// byte by byte (ASCII letters only, as the page lookup compares without case).
SwitchValue ParseSwitch(const std::vector<std::string>& arguments, char letter);

} // namespace quarvel::shell
