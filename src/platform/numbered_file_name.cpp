/*
 * Puts a number, a cleaned-up name and an extension together, so 7, "a/b" and "png" give
 * "007-a_b.png"; numbers above 999 take more digits.
 */
#include "platform/numbered_file_name.h"

namespace quarvel::platform {

QString NumberedFileName(int number, QString name, QStringView extension) {
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c == u'\0' || c.unicode() < 0x20) {
            c = u'_';
        }
    }
    if (name == u"." || name == u"..") {
        name = QStringLiteral("_");
    }
    return QStringLiteral("%1-%2.%3").arg(number, 3, 10, QLatin1Char('0')).arg(name).arg(extension);
}

} // namespace quarvel::platform
