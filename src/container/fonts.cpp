/*
 * Registers the extracted font files of an archive with Qt and keeps the id Qt gave for each path,
 * since Qt takes a font back by id and not by path. InstallFonts fills that map at start, and the
 * hook set by AddFontCleanup empties it file by file.
 */
#include "container/fonts.h"

#include "container/archive.h"

#include <QFontDatabase>
#include <QString>

namespace quarvel::container {

bool InstalledFonts::add(const std::filesystem::path& file) {
    // A second registration would get a new id that emplace drops, leaving a font remove could not
    // take back.
    if (ids_.contains(file)) {
        return true;
    }
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
    if (id < 0) {
        return false;
    }
    ids_.emplace(file, id);
    return true;
}

void InstalledFonts::remove(const std::filesystem::path& file) {
    auto found = ids_.find(file);
    if (found == ids_.end()) {
        return;
    }
    QFontDatabase::removeApplicationFont(found->second);
    ids_.erase(found);
}

void InstalledFonts::removeAll() {
    for (const auto& [file, id] : ids_) {
        QFontDatabase::removeApplicationFont(id);
    }
    ids_.clear();
}

InstalledFonts& PublicationFonts() {
    static InstalledFonts fonts;
    return fonts;
}

int InstallFonts(Archive& archive, InstalledFonts& fonts) {
    int added = 0;
    for (Entry& entry : archive.entries()) {
        if (entry.kind != entry_kind::kFont) {
            continue;
        }
        const ExtractResult extracted = ExtractEntry(archive, entry);
        if (extracted.code != kExtractWritten && extracted.code != kExtractAlreadyThere) {
            continue;
        }
        if (fonts.add(extracted.path)) {
            ++added;
        }
    }
    // Qt tells its widgets about new application fonts itself, so the
    // font-change notice needs nothing more here.
    return added;
}

void AddFontCleanup(CleanupHooks& hooks, InstalledFonts& fonts) {
    // The hook keeps a reference, so `fonts` has to outlive `hooks`.
    hooks.removeFont = [&fonts](const Entry&, const std::filesystem::path& file) {
        fonts.remove(file);
    };
}

} // namespace quarvel::container
