/*
 * Turns the callbacks of the publication loader into pages, backgrounds and objects.
 * LoadPublicationInto makes sure page 0 exists and then lets pubdef::LoadPublication drive an
 * Assembler, which remembers the background being filled and the objects made so far. A page
 * therefore has to be selected or added before its keys and objects arrive, and later calls name
 * objects by token. LoadPublicationFromArchive chooses between reading from the archive's file and
 * from memory, and reduces the outcome to a code.
 */
#include "pages/publication_assembler.h"

#include "container/archive.h"
#include "objects/object_factory.h"
#include "objects/quarvel_obj.h"
#include "objects/tab_order.h"
#include "platform/wait_cursor.h"
#include "pubdef/publication_builder.h"
#include "pubdef/publication_loader.h"

#include <QPointer>
#include <algorithm>
#include <optional>
#include <vector>

namespace quarvel::pages {
namespace {

using pubdef::Key;
using pubdef::KeyLine;
using pubdef::ObjectToken;

void FixTabOrder(QWidget* container) {
    objects::ApplyTabOrder(container);
}

class Assembler final : public pubdef::PublicationBuilder {
public:
    // Dereferences target.pages, so it must not be null; LoadPublicationInto checks that first.
    // The target is held by reference and must outlive the assembler.
    explicit Assembler(PublicationTarget& target) : t_(target), pages_(*target.pages) {}

    void beginLoad() override {
        wait_.emplace();
        // Cleared at the start so that a target used for a second load does not keep the answer of
        // the first.
        t_.usesPagePalettes = false;
        // endLoad tests the same flag, so it must not change during the load, or BeginUpdate and
        // EndUpdate no longer pair up.
        if (!t_.switchingPublication) {
            pages_.BeginUpdate();
        }
    }
    void endLoad(bool) override {
        if (!t_.switchingPublication) {
            pages_.EndUpdate();
        }
        wait_.reset();
    }
    void progress(int percent) override {
        if (t_.progress) {
            t_.progress(percent);
        }
    }

    void publicationKey(const KeyLine& line) override {
        // The language strings see each line first, and a line they take does not reach the
        // settings.
        if (t_.language != nullptr && t_.language->apply(line)) {
            return;
        }
        if (t_.settings != nullptr) {
            pubdef::ApplyPublicationKey(*t_.settings, line, t_.runMode);
        }
    }

    int pageCount() const override { return pages_.PageCount(); }
    bool pageNameUsed(std::string_view name) const override {
        return pages_.IndexOfName(name) >= 0;
    }
    void selectMasterPage() override {
        current_ = 0;
        background_ = EnsureMasterPage(pages_)->Background();
    }
    void addPage(const std::string& name) override {
        // Read before the insertion, so the page is appended and the page list's name cache stays
        // valid for the pageNameUsed calls.
        const int index = pages_.PageCount();
        TQVPage* page = pages_.AddPage(name, index);
        TQuarvelBackground* background = page->CreateBackground();
        TQVPage* master = pages_.Page(0);
        // A page that has itself become page 0 gets no master, so a background never refers to
        // itself.
        background->setMasterPage(master != nullptr && master != page ? master->Background()
                                                                      : nullptr);
        // A provisional 640 by 480; finishLoad gives every background the size it is passed.
        background->SetDisplayRect(QRect(0, 0, pageWidth_, pageHeight_));
        current_ = index;
        background_ = background;
    }
    void releaseCurrentPage() override {
        // The page currently selected in the list is not released.
        if (pages_.PageIndex() != current_) {
            pages_.ReleasePage(current_);
        }
    }
    void fixBackgroundTabOrder() override { FixTabOrder(background_); }

    void pageKey(const KeyLine& line) override {
        TQuarvelBackground* b = background_;
        // Keys that come before any page is selected or added are dropped.
        if (b == nullptr) {
            return;
        }
        const std::int32_t n = line.integer;
        switch (line.number) {
        case Key::ShowMasterPage:
            b->setShowMasterPage(line.boolean);
            break;
        case Key::PageStyle:
            // The number is checked before the cast, so a value such as 3 or -1 leaves the style
            // as it was. The gradient direction and wallpaper style below follow the same rule.
            if (n >= 0 && n <= 2) {
                b->setBackgroundStyle(static_cast<BackgroundStyle>(n));
            }
            break;
        case Key::PageColor:
            b->setColor(n);
            break;
        case Key::PageWallpaper:
            b->setWallpaperFile(line.text);
            break;
        case Key::PageGradient1:
            b->setGradientColor1(n);
            break;
        case Key::PageGradient2:
            b->setGradientColor2(n);
            break;
        case Key::PageGradientDir:
            if (n == 0 || n == 1) {
                b->setGradientAngle(static_cast<GradientAngle>(n));
            }
            break;
        case Key::WallpaperStyle:
            if (n >= 0 && n <= 2) {
                b->setWallpaperStyle(static_cast<WallpaperStyle>(n));
            }
            break;
        case Key::PgEnterAction:
            b->setEnterAction(line.text);
            break;
        case Key::PgExitAction:
            b->setExitAction(line.text);
            break;
        case Key::PagePalette:
            palette_ = pubdef::DecodePagePalette(line.text);
            b->setPalette(palette_);
            t_.usesPagePalettes = true;
            break;
        case Key::PageEffect:
            // A value that yields no effect leaves the one already set; the speed below is handled
            // alike.
            if (auto effect = pubdef::PageEffectFromValue(line.text)) {
                b->setEffect(*effect);
            }
            break;
        case Key::EffectSpeed:
            if (auto speed = pubdef::EffectSpeedFromValue(n)) {
                b->setEffectSpeed(*speed);
            }
            break;
        default:
            break;
        }
    }

    ObjectToken createObject(int type, ObjectToken group) override {
        // Group 0 puts the object directly on the current background. A group token that no longer
        // resolves gives a null parent, and the object is then not created rather than moved to
        // the background.
        QWidget* parent = group != 0 ? object(group) : static_cast<QWidget*>(background_);
        if (parent == nullptr) {
            return 0;
        }
        const std::optional<objects::ObjectType> objectType = objects::ObjectTypeFromNumber(type);
        if (!objectType) {
            return 0;
        }
        objects::TQuarvelObj* created = objects::CreateObject(*objectType, parent, t_.events);
        if (created == nullptr) {
            return 0;
        }
        objects_.emplace_back(created);
        // The token is the position plus one: the first object gets 1, which leaves 0 free to mean
        // "no object" both as a failure result and as "no group".
        return static_cast<ObjectToken>(objects_.size());
    }
    void objectKey(ObjectToken token, const KeyLine& line) override {
        if (auto* o = object(token)) {
            o->applyKey(line); // keys the class does not take are ignored
        }
    }
    void setBeingRead(ObjectToken token, bool reading) override {
        if (auto* o = object(token)) {
            o->setBeingRead(reading);
        }
    }
    void fixGroupTabOrder(ObjectToken group) override { FixTabOrder(object(group)); }

    void finishLoad(std::int32_t width, std::int32_t height) override {
        const QRect page(0, 0, width, height);
        // Page 0 is included on purpose of order: neither EnsureMasterPage nor selectMasterPage
        // gives its background a display rectangle.
        for (int i = 0; i < pages_.PageCount(); ++i) {
            if (TQuarvelBackground* b = pages_.Page(i)->Background()) {
                b->SetDisplayRect(page);
            }
        }
        if (t_.sizeWindow) {
            t_.sizeWindow(width, height);
        }
    }
    void reportLoadError(const std::string& message, int ioErrorCode) override {
        if (t_.showError) {
            t_.showError(message, ioErrorCode);
        }
    }
    void reportLoadWarning(const std::string& message) override {
        if (t_.showError) {
            // Code 0 marks the message as something other than a read failure.
            t_.showError(message, 0);
        }
    }
    bool cancelled() override { return t_.cancelled && t_.cancelled(); }

private:
    objects::TQuarvelObj* object(ObjectToken token) const {
        // With 3 objects the tokens 1 to 3 are valid and map to slots 0 to 2.
        if (token == 0 || token > objects_.size()) {
            return nullptr;
        }
        // Null when the object has been destroyed in the meantime, which the QPointer notices.
        // Slots are not removed, so the other tokens keep their meaning.
        return objects_[token - 1].data();
    }

    PublicationTarget& t_;
    TQVPageList& pages_;
    std::optional<platform::WaitCursor> wait_; // while the publication loads
    int current_ = -1;
    TQuarvelBackground* background_ = nullptr;
    std::vector<QPointer<objects::TQuarvelObj>> objects_;
    pubdef::PageColorTable palette_{};
    int pageWidth_ = 640;
    int pageHeight_ = 480;
};

} // namespace

// May be called repeatedly: an existing page 0 is kept and CreateBackground returns the background
// it already has. Both LoadPublicationInto and selectMasterPage rely on this.
TQVPage* EnsureMasterPage(TQVPageList& pages) {
    if (pages.PageCount() == 0) {
        pages.AddPage({}, 0); // the master page's caption is empty
    }
    TQVPage* master = pages.Page(0);
    master->CreateBackground();
    return master;
}

bool LoadPublicationInto(pubdef::TextSource& source, PublicationTarget& target) {
    if (target.pages == nullptr) {
        return false;
    }
    EnsureMasterPage(*target.pages);
    Assembler assembler(target);
    const pubdef::LoadResult result = pubdef::LoadPublication(source, assembler);
    // Stored apart from the result, so that the caller can tell a cancelled load from others.
    target.loadCancelled = result.cancelled;
    return result.success;
}

int LoadPublicationFromArchive(const container::Archive& archive, std::string_view name,
                               PublicationTarget& target) {
    constexpr int kReadFailure = 100;
    const container::Entry* entry = container::FindEntry(archive, name);
    if (entry == nullptr) {
        return kReadFailure;
    }
    // Reading straight from the file needs the entry's bytes as they are and a path to open. An
    // uncompressed entry of an archive without a path takes the memory route below.
    if (!entry->compressed() && !archive.path().empty()) {
        std::unique_ptr<pubdef::TextSource> source;
        try {
            // A negative stored size is raised to 0 before the cast; -1 would otherwise become the
            // largest 64-bit length.
            source = pubdef::OpenFileRangeSource(
                archive.path().string(), static_cast<std::uint64_t>(entry->offset),
                static_cast<std::uint64_t>(std::max(0, entry->storedSize)));
        } catch (const pubdef::TextReadError&) {
            return kReadFailure;
        }
        return LoadPublicationInto(*source, target) ? 0 : kReadFailure;
    }
    const container::EntryStream stream = container::OpenEntryStream(archive, *entry);
    if (stream.code != container::kStreamOk) {
        return kReadFailure;
    }
    // The source is given a pointer and length into stream.bytes; stream is a local of this
    // function, so the bytes last until the load has returned.
    pubdef::MemoryTextSource source({stream.bytes.data(), stream.bytes.size()});
    return LoadPublicationInto(source, target) ? 0 : kReadFailure;
}

} // namespace quarvel::pages
