#pragma once
// "NNN-<name>.<extension>": the files the player writes one per event for
// tests and automation (page snapshots, print jobs). NNN counts from 001;
// characters that cannot be in a file name become "_".

#include <QString>
#include <QStringView>

namespace quarvel::platform {

QString NumberedFileName(int number, QString name, QStringView extension);

} // namespace quarvel::platform
