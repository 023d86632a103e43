/*
 * Turns CR LF, CR and "|" into LF.
 */
#include "platform/shown_lines.h"

namespace quarvel::platform {

QString ShownLines(QString text) {
    // Must come first, or a CR LF would become two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'|', u'\n');
    return text;
}

} // namespace quarvel::platform
