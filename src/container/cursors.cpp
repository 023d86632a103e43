/*
 * Keeps a table of optional cursors and fills a slot from an archive entry or a file on disk.
 * Loading resolves the name to a path, reads and decodes that file, then stores the result. A
 * failure at any of these steps empties the slot, so an earlier cursor does not stay in use by
 * mistake.
 */
#include "container/cursors.h"

#include "container/archive.h"
#include "container/cursor_file.h"
#include "platform/read_file.h"

#include <QPixmap>
#include <vector>

namespace quarvel::container {
namespace {

// Cursor files are a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxCursorFileSize = 4u << 20;

} // namespace

std::optional<QCursor> CursorSlots::get(int slot) const {
    if (slot < 0 || slot >= kCursorSlotCount) {
        return std::nullopt;
    }
    return slots_[slot];
}

void CursorSlots::set(int slot, std::optional<QCursor> cursor) {
    if (slot >= 0 && slot < kCursorSlotCount) {
        slots_[slot] = std::move(cursor);
    }
}

CursorSlots& PublicationCursors() {
    static CursorSlots table;
    return table;
}

bool LoadCursorEntry(Archive& archive, std::string_view name, int slot, CursorSlots& table) {
    const ResolveResult resolved = ResolveFile(archive, name);
    if (resolved.code == 0) {
        table.set(slot, std::nullopt);
        return false;
    }
    std::optional<CursorPicture> picture;
    // A failed read leaves `picture` empty and so ends in the same branch as a failed decode,
    // after the extracted copy has been dealt with.
    if (const platform::FileRead file = platform::ReadFile(resolved.path, kMaxCursorFileSize);
        file.ok()) {
        picture = DecodeCursorFile(file.data());
    }
    // The copy was only needed to read the cursor.
    if (resolved.code == kExtractWritten) {
        // Depends on the code from resolving: a file that was not written by that step is kept.
        DeleteExtracted(archive, name);
    }
    if (!picture) {
        table.set(slot, std::nullopt);
        return false;
    }
    table.set(slot, QCursor(QPixmap::fromImage(picture->image), picture->hotspot.x(),
                            picture->hotspot.y()));
    return true;
}

} // namespace quarvel::container
