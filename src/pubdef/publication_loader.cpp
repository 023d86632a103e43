/*
 * Drives a PublicationBuilder from key lines: LoadPublication puts a reader on the source, and
 * KeyLoop turns each decoded line into builder calls or drops it, depending on the key's scope and
 * on the current page, object and group. Open groups sit on an explicit stack of tokens. Work that
 * needs a complete page or object waits until the next one starts, and LoadPublication does it for
 * the last one. Cancellation and failures travel as exceptions and end up in the LoadResult.
 */
#include "pubdef/publication_loader.h"

#include "pubdef/line_reader.h"

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarvel::pubdef {
namespace {

// Does not derive from std::exception, so the general handler in LoadPublication cannot take a
// cancelled load for a failed one.
struct LoadCancelled {};

constexpr int kLinesPerCancelCheck = 256;

class KeyLoop {
public:
    explicit KeyLoop(PublicationBuilder& builder) : builder_(builder) {}

    void run(LineReader& reader) {
        // groups_ holds the current group of every open level; the innermost
        // is the back. Reading is iterative so nesting depth costs no stack.
        int untilCheck = kLinesPerCancelCheck;
        while (auto text = reader.next()) {
            if (--untilCheck == 0) {
                untilCheck = kLinesPerCancelCheck;
                if (builder_.cancelled()) {
                    throw LoadCancelled();
                }
            }
            const KeyLine line = DecodeKeyLine(*text);
            // Lines without a key stop here, before apply follows line.info without a test.
            if (line.number == Key::None) {
                continue;
            }
            if (!apply(line)) {
                return; // "GroupEnd" at page level
            }
        }
    }

    // Called by apply when another object starts and by LoadPublication for the last one. Token 0
    // means there is no object to clear.
    void clearBeingRead() {
        if (currentObject_ != 0) {
            builder_.setBeingRead(currentObject_, false);
        }
    }

    std::int32_t pageWidth = 640;
    std::int32_t pageHeight = 480;

private:
    // False when the load ends here.
    bool apply(const KeyLine& line) {
        const KeyScope scope = line.info->scope;
        // Tested before everything that needs a page, so these keys work anywhere in the text. The
        // two sizes are also kept here for finishLoad; a repeated key replaces the earlier value.
        if (scope == KeyScope::Publication || scope == KeyScope::Language) {
            if (line.number == Key::ScreenWidth) {
                pageWidth = line.integer;
            } else if (line.number == Key::ScreenHeight) {
                pageHeight = line.integer;
            }
            builder_.publicationKey(line);
            return true;
        }
        if (line.number == Key::MasterPage) {
            currentPage_ = 0;
            builder_.selectMasterPage();
            startPage("The master page");
            return true;
        }
        if (line.number == Key::NewPage) {
            // The page being left is complete only now, so its tab order is fixed before it is
            // released.
            if (currentPage_ >= 0) {
                builder_.fixBackgroundTabOrder();
                builder_.releaseCurrentPage();
            }
            const std::string name = UniquePageName(line.text, builder_);
            // The count before addPage is the index of the new page: with only the master page (0)
            // present, the first new page becomes 1.
            currentPage_ = builder_.pageCount();
            builder_.addPage(name);
            startPage("Page \"" + name + "\"");
            return true;
        }
        if (currentPage_ < 0 || scope == KeyScope::Ignored) {
            return true;
        }
        if (scope == KeyScope::Page) {
            builder_.pageKey(line);
            return true;
        }
        if (line.number == Key::ObjectType) {
            if (line.integer < 2 || line.integer > 20) {
                return true;
            }
            clearBeingRead();
            // Stays 0 if the object is left out or createObject returns 0, so no key can reach the
            // previous object by mistake.
            currentObject_ = 0;
            // Members of a left-out group are left out even though they never raise pageObjects_.
            // With 10,000 objects counted, the next one is the first to go.
            leftOut_ = skippedGroups_ > 0 || pageObjects_ >= kMaxObjectsPerPage;
            if (leftOut_) {
                warnLeftOut();
                return true;
            }
            ++pageObjects_;
            currentObject_ = builder_.createObject(line.integer, currentGroup());
            if (currentObject_ != 0) {
                builder_.setBeingRead(currentObject_, true);
            }
            return true;
        }
        // Must precede the test for token 0: a left-out object has that token too, but its group
        // lines still have to be counted to find where the group ends.
        if (leftOut_) {
            // A group left out is left out with all its members.
            if (line.number == Key::GroupBegin) {
                ++skippedGroups_;
            } else if (line.number == Key::GroupEnd && skippedGroups_ > 0) {
                --skippedGroups_;
            }
            return true;
        }
        if (currentObject_ == 0) {
            return true;
        }
        if (line.number == Key::GroupBegin) {
            if (groups_.size() < static_cast<std::size_t>(kMaxGroupDepth)) {
                groups_.push_back(currentObject_);
            }
            return true;
        }
        if (line.number == Key::GroupEnd) {
            if (groups_.empty()) {
                return false;
            }
            // Only at its end does a group have all its members, so the tab order is settled here,
            // while the token is still on the stack.
            builder_.fixGroupTabOrder(groups_.back());
            groups_.pop_back();
            return true;
        }
        builder_.objectKey(currentObject_, line);
        return true;
    }

    ObjectToken currentGroup() const { return groups_.empty() ? 0 : groups_.back(); }

    // Resets the per-page limits and drops groups still open from the page before. warned_ is not
    // reset, as it holds for the whole load.
    void startPage(std::string what) {
        pageObjects_ = 0;
        skippedGroups_ = 0;
        leftOut_ = false;
        groups_.clear();
        pageWhat_ = std::move(what);
    }

    // Once per load: a hostile or broken publication gets one message, not
    // one per object or page.
    void warnLeftOut() {
        if (warned_) {
            return;
        }
        warned_ = true;
        builder_.reportLoadWarning(pageWhat_ + " holds more than " +
                                   std::to_string(kMaxObjectsPerPage) +
                                   " objects: the rest of them are left out.");
    }

    PublicationBuilder& builder_;
    int currentPage_ = -1;
    ObjectToken currentObject_ = 0;
    std::vector<ObjectToken> groups_;
    int pageObjects_ = 0;   // objects created on the current page
    int skippedGroups_ = 0; // open groups of an object left out
    bool leftOut_ = false;  // the current object was left out
    bool warned_ = false;   // a page's bound was reported
    std::string pageWhat_;
};

bool IsBlankOrDigit(char c) {
    return c == ' ' || (c >= '0' && c <= '9');
}

} // namespace

std::string UniquePageName(std::string_view name, const PublicationBuilder& pages) {
    if (!name.empty() && !pages.pageNameUsed(name)) {
        return std::string(name);
    }
    // "My Page 3" is cut to "My Page" and gives "My Page 1", while "Page 3" is cut to "Page" and
    // gives "Page1". An empty name, or one of digits only, leaves an empty stem and gives plain
    // numbers.
    std::string_view stem = name;
    while (!stem.empty() && IsBlankOrDigit(stem.back())) {
        stem.remove_suffix(1);
    }
    std::string base(stem);
    if (base.find(' ') != std::string::npos) {
        base += ' ';
    }
    const int count = pages.pageCount();
    for (int number = 1; number <= count; ++number) {
        std::string candidate = base + std::to_string(number);
        if (!pages.pageNameUsed(candidate)) {
            return candidate;
        }
    }
    return std::string(name);
}

LoadResult LoadPublication(TextSource& source, PublicationBuilder& builder) {
    LoadResult result;
    builder.beginLoad();
    KeyLoop loop(builder);
    try {
        LineReader reader(source, [&builder](int percent) { builder.progress(percent); });
        loop.run(reader);
        loop.clearBeingRead();
        // apply fixes a page only when a further one starts, so the last page gets its turn here.
        builder.fixBackgroundTabOrder();
        builder.finishLoad(loop.pageWidth, loop.pageHeight);
        // Set last, so an exception from finishLoad still counts as a failed load.
        result.success = true;
    } catch (const LoadCancelled&) {
        result.cancelled = true;
        // A cancelled load still closes the beginLoad call, but skips reportLoadError.
        builder.endLoad(false);
        return result;
    } catch (const TextReadError& error) {
        // TextReadError and std::bad_alloc also derive from std::exception, so their handlers must
        // stand before the general one.
        result.errorMessage = error.what();
        result.ioErrorCode = error.code();
    } catch (const std::bad_alloc&) {
        result.errorMessage = "Not enough memory!";
    } catch (const std::exception& error) {
        result.errorMessage = error.what();
    }
    if (!result.success) {
        builder.reportLoadError(result.errorMessage, result.ioErrorCode);
    }
    builder.endLoad(result.success);
    return result;
}

} // namespace quarvel::pubdef
