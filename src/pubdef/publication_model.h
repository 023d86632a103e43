#pragma once
// A plain in-memory model of a publication built by the loader: pages with
// their keys, objects with their type, container and keys. Used where no
// widgets are wanted (checking a definition, fuzzing, measuring the loader).

#include "pubdef/language_strings.h"
#include "pubdef/publication_builder.h"
#include "pubdef/publication_settings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quarvel::pubdef {

struct ModelObject {
    int type = 0;
    int page = 0;
    ObjectToken group = 0; // 0: on the page's background
    std::vector<KeyLine> keys;
    bool beingRead = false;
};

struct ModelPage {
    std::string name;
    std::vector<KeyLine> keys;
};

class PublicationModel : public PublicationBuilder {
public:
    explicit PublicationModel(int runMode = 0) : settings(DefaultPublicationSettings(runMode)) {
        pages.push_back({}); // the master page, caption empty
    }

    PublicationSettings settings;
    LanguageStrings language;
    std::vector<ModelPage> pages;
    std::vector<ModelObject> objects; // token n is objects[n - 1]
    int currentPage = -1;
    int tabOrderFixes = 0;
    std::string loadError;
    // Keeps memory bounded when the model holds hostile input: keys past
    // this many are counted but not stored.
    std::size_t maxStoredKeys = 1'000'000;
    std::size_t storedKeys = 0;

    void publicationKey(const KeyLine& line) override;
    int pageCount() const override { return static_cast<int>(pages.size()); }
    bool pageNameUsed(std::string_view name) const override;
    void selectMasterPage() override { currentPage = 0; }
    void addPage(const std::string& name) override;
    void fixBackgroundTabOrder() override { ++tabOrderFixes; }
    void pageKey(const KeyLine& line) override;
    ObjectToken createObject(int type, ObjectToken group) override;
    void objectKey(ObjectToken object, const KeyLine& line) override;
    void setBeingRead(ObjectToken object, bool beingRead) override;
    void fixGroupTabOrder(ObjectToken group) override { ++tabOrderFixes; }
    void reportLoadError(const std::string& message, int) override { loadError = message; }

    const ModelObject& object(ObjectToken token) const { return objects.at(token - 1); }

private:
    void store(std::vector<KeyLine>& keys, const KeyLine& line);
};

} // namespace quarvel::pubdef
