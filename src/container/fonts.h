#pragma once
// `InstallFonts`: the publication's font entries become application fonts
// for the run and are removed again at exit.

#include <filesystem>
#include <map>

namespace quarvel::container {

class Archive;
struct CleanupHooks;

class InstalledFonts {
public:
    // Registers a font file; false if the file is not a font Qt can read.
    bool add(const std::filesystem::path& file);
    // Removes the registration of that file, if any.
    void remove(const std::filesystem::path& file);
    void removeAll();
    std::size_t count() const { return ids_.size(); }

private:
    std::map<std::filesystem::path, int> ids_; // file -> Qt's application font id
};

// The fonts of the running publication.
InstalledFonts& PublicationFonts();

// Extracts every font entry (kind 6) and registers it. Returns the number of
// fonts added. Fonts that cannot be extracted or read are passed over.
int InstallFonts(Archive& archive, InstalledFonts& fonts = PublicationFonts());

// Fills in the font part of the archive's clean-up: a font's registration is
// removed before its file is deleted.
void AddFontCleanup(CleanupHooks& hooks, InstalledFonts& fonts = PublicationFonts());

} // namespace quarvel::container
