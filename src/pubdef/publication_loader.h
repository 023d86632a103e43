#pragma once
// `LoadPublication`: reads RUNTIME.PUB text line by line through the key
// table and builds the publication through a PublicationBuilder.
//
// Context rules: publication and language keys apply anywhere; page keys need
// a current page (after "MasterPage" or "NewPage="); object keys need a
// current object; "GroupBegin" reads the following objects into the current
// object until "GroupEnd". A "GroupEnd" at page level ends the whole load.

#include "pubdef/publication_builder.h"
#include "pubdef/text_source.h"

#include <string>
#include <string_view>

namespace quarvel::pubdef {

// Groups nest at most this deep; a deeper "GroupBegin" is ignored (its
// objects land in the innermost allowed group) so hostile input cannot
// exhaust the stack or build unbounded widget chains.
inline constexpr int kMaxGroupDepth = 64;
// The objects one page may hold, its groups' members included. The system
// the titles were made for could not create more than 10,000 windows per
// program, so no real title holds more; past it an object is left out
// (with its members and keys).
inline constexpr int kMaxObjectsPerPage = 10000;

struct LoadResult {
    bool success = false;
    std::string errorMessage; // when an exception ended the load
    int ioErrorCode = 0;      // for a read failure: its Windows error code
    bool cancelled = false;   // the builder ended the load (not an error)
};

LoadResult LoadPublication(TextSource& source, PublicationBuilder& builder);

// A page name that no page uses yet: the name itself when it is free and not
// empty; otherwise the name without trailing blanks and digits, a blank if
// what remains holds one, and the first number 1 … pageCount giving a free
// name. If all are taken the name stays as it was.
std::string UniquePageName(std::string_view name, const PublicationBuilder& pages);

} // namespace quarvel::pubdef
