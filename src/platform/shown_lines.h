#pragma once
// Texts shown to the user break their lines at "|" and at the line ends the
// player's own messages carry (CR, or CR LF as one break), as the label
// drawing of the platform the titles were made for does: "File\r\rmissing"
// shows two lines with an empty one between.

#include <QString>

namespace quarvel::platform {

QString ShownLines(QString text);

} // namespace quarvel::platform
