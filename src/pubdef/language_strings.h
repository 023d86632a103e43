#pragma once
// The publication's language strings: every text the player itself puts into
// a dialog (button captions, titles, prompts) comes from these 35 entries, so
// an author can translate them. Keys L_OK= (800) to L_SELECTALL= (834).
//
// There are no built-in texts: an entry the publication omits stays empty.
// A publication switch loads the new values over the old ones without
// clearing, so keys the new publication omits keep their previous values.

#include <array>
#include <string>
#include <string_view>

namespace quarvel::pubdef {

inline constexpr int kLanguageStringCount = 35;

enum LanguageStringIndex : int {
    L_OK = 0,
    L_CANCEL,
    L_YES,
    L_NO,
    L_CLOSE,
    L_ERRORTITLE,
    L_FINDTITLE,
    L_FINDPROMPT,
    L_FINDFIRST,
    L_FINDNEXT,
    L_FINDERROR,
    L_PWORDTITLE,
    L_PWORDMSG,
    L_PWORDPROMPT,
    L_PWORDERROR,
    L_MEDIAERROR,
    L_INTERNETERROR,
    L_ABORTFUNCTION,
    L_EXTRACTERROR,
    L_INSTDIRPROMPT,
    L_INSTFOLDERPROMPT,
    L_INSTRUNPROMPT,
    L_INSTDISKPROMPT,
    L_INSTDISKERROR,
    L_INSTGENERROR,
    L_INSTEXITPROMPT,
    L_INSTWINTITLE,
    L_INSTPROGTITLE,
    L_INSTSUBTITLE,
    L_SENDEMAIL,
    L_MAILSERVER,
    L_TRAYOPEN,
    L_TRAYCLOSE,
    L_COPY,
    L_SELECTALL,
};

// Key names without "=", by index; the key number of entry i is 800 + i.
inline constexpr std::array<std::string_view, kLanguageStringCount> kLanguageStringNames = {
    "L_OK",
    "L_CANCEL",
    "L_YES",
    "L_NO",
    "L_CLOSE",
    "L_ERRORTITLE",
    "L_FINDTITLE",
    "L_FINDPROMPT",
    "L_FINDFIRST",
    "L_FINDNEXT",
    "L_FINDERROR",
    "L_PWORDTITLE",
    "L_PWORDMSG",
    "L_PWORDPROMPT",
    "L_PWORDERROR",
    "L_MEDIAERROR",
    "L_INTERNETERROR",
    "L_ABORTFUNCTION",
    "L_EXTRACTERROR",
    "L_INSTDIRPROMPT",
    "L_INSTFOLDERPROMPT",
    "L_INSTRUNPROMPT",
    "L_INSTDISKPROMPT",
    "L_INSTDISKERROR",
    "L_INSTGENERROR",
    "L_INSTEXITPROMPT",
    "L_INSTWINTITLE",
    "L_INSTPROGTITLE",
    "L_INSTSUBTITLE",
    "L_SENDEMAIL",
    "L_MAILSERVER",
    "L_TRAYOPEN",
    "L_TRAYCLOSE",
    "L_COPY",
    "L_SELECTALL",
};

inline constexpr int kLanguageKeyNumberFirst = 800;

struct KeyLine;

class LanguageStrings {
public:
    // `LanguageString`: the entry's value; empty for an index outside 0..34.
    const std::string& get(int index) const;
    const std::string& operator[](int index) const { return get(index); }
    void set(int index, std::string value);

    // Stores an L_...= line (values as they stand, no line-break conversion);
    // false for any other key.
    bool apply(const KeyLine& line);

private:
    std::array<std::string, kLanguageStringCount> values_;
};

} // namespace quarvel::pubdef
