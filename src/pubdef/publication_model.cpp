/*
 * Records what the loader reports in plain vectors, without creating widgets. Page keys go to the
 * page at currentPage and object keys to the object named by its token, both through store, which
 * applies one common limit.
 */
#include "pubdef/publication_model.h"

#include "platform/codepage.h"

namespace quarvel::pubdef {

void PublicationModel::publicationKey(const KeyLine& line) {
    if (!language.apply(line)) {
        ApplyPublicationKey(settings, line, 0);
    }
}

bool PublicationModel::pageNameUsed(std::string_view name) const {
    for (const ModelPage& page : pages) {
        // Letter case is ignored, so "Intro" and "INTRO" count as the same page name.
        if (platform::CurrentCodePage().equalsNoCase(page.name, name)) {
            return true;
        }
    }
    return false;
}

void PublicationModel::addPage(const std::string& name) {
    pages.push_back({name, {}});
    currentPage = static_cast<int>(pages.size()) - 1;
}

void PublicationModel::store(std::vector<KeyLine>& keys, const KeyLine& line) {
    if (storedKeys < maxStoredKeys) {
        keys.push_back(line);
        ++storedKeys;
    }
}

void PublicationModel::pageKey(const KeyLine& line) {
    if (currentPage >= 0) {
        store(pages[static_cast<std::size_t>(currentPage)].keys, line);
    }
}

ObjectToken PublicationModel::createObject(int type, ObjectToken group) {
    objects.push_back({type, currentPage, group, {}, false});
    // The size after the push is the token: the first object gets 1, which keeps 0 free for "no
    // object".
    return static_cast<ObjectToken>(objects.size());
}

void PublicationModel::objectKey(ObjectToken object, const KeyLine& line) {
    // at() throws std::out_of_range for token 0 or an unknown one.
    store(objects.at(object - 1).keys, line);
}

void PublicationModel::setBeingRead(ObjectToken object, bool beingRead) {
    objects.at(object - 1).beingRead = beingRead;
}

} // namespace quarvel::pubdef
