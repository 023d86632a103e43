#pragma once
// The running publication: its facts, settings and language strings, and
// the entries and files its archive holds.

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::engine {

class Publication {
public:
    virtual std::string publicationAuthor() = 0;
    virtual int publicationColors() = 0;
    // The folder of the publication's executable (a trailing "\" is optional).
    virtual std::string publicationFolder() = 0;
    // A language string of the publication, 800 (L_OK) to 834 (L_SELECTALL).
    virtual std::string languageString(int id) = 0;
    // The value of a publication setting, by its key without "=" (for
    // example "EXITBOXIMAGE" or "HELPFILE"); empty when not set.
    virtual std::string publicationSetting(std::string_view key) = 0;

    // The text of archive entry `name` (for example ":Function"), nullopt when
    // there is no such entry or it cannot be read.
    virtual std::optional<std::string> archiveText(std::string_view name) = 0;
    // The stored name of the first file embedded in the publication whose
    // file-name part equals `fileName` without regard to case.
    virtual std::optional<std::string> embeddedFileName(std::string_view fileName) = 0;
    // Extracts the embedded file `name`; its path, nullopt on failure.
    virtual std::optional<std::string> extractEmbeddedFile(std::string_view name) = 0;

protected:
    ~Publication() = default;
};

} // namespace quarvel::engine
