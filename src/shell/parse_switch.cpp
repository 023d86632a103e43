/*
 * Finds a command-line switch by its letter in either case, walking the whole list so that later
 * values replace earlier ones.
 */
#include "shell/parse_switch.h"

namespace quarvel::shell {
namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

SwitchValue ParseSwitch(const std::vector<std::string>& arguments, char letter) {
    SwitchValue result;
    const char wanted = UpperAscii(letter);
    for (const std::string& argument : arguments) {
        if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/') ||
            UpperAscii(argument[1]) != wanted) {
            continue;
        }
        result.found = true;
        // A bare switch leaves an earlier value standing: "/Kab" followed by "/K" still gives
        // "AB".
        if (argument.size() > 2) {
            result.value = argument.substr(2);
            for (char& c : result.value) {
                c = UpperAscii(c);
            }
        }
    }
    return result;
}

} // namespace quarvel::shell
