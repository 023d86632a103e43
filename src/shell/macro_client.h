#pragma once
// `quarvel PUBLICATION --send LINE...`: sends the lines as one execute
// request to the running publication of that file name and prints the
// macro item's text (the last variable asked for).

#include <string>
#include <vector>

namespace quarvel::shell {

// 0 once the publication ran the lines; 1 when no such publication answers
// within 5 seconds, or it refused the request (the reason on standard error).
int SendMacro(const std::string& publication, const std::vector<std::string>& lines);

} // namespace quarvel::shell
