/*
 * Works out the name a picture is loaded under, and whether a bracketed variable name occurs in
 * it.
 */
#include "objects/image_file_name.h"

#include "objects/object_host.h"
#include "platform/codepage.h"

namespace quarvel::objects {

bool HasVariables(std::string_view file) {
    return file.find('[') != std::string_view::npos;
}

std::string ResolveImageFile(ObjectHost& host, const std::string& file) {
    std::string name = HasVariables(file) ? host.substitute(file) : file;
    // This runs after substitution, so a "!" from a variable's value goes too.
    if (!name.empty() && name.front() == '!') {
        name.erase(0, 1);
    }
    return name;
}

bool FileNameShows(std::string_view file, std::string_view bracketedName) {
    return !bracketedName.empty() &&
           platform::CurrentCodePage().upper(file).find(bracketedName) != std::string::npos;
}

} // namespace quarvel::objects
