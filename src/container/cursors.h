#pragma once
// The publication's custom cursor slots and `LoadCursorEntry`.
//
// Slot 1 is the hand over clickable objects (HotspotCursor), slot 2 the normal
// cursor (AppCursor), slot 3 the move cursor; scripts may fill others.

#include <QCursor>
#include <optional>
#include <string_view>

namespace quarvel::container {

class Archive;

inline constexpr int kHotspotCursorSlot = 1;
inline constexpr int kAppCursorSlot = 2;
inline constexpr int kMoveCursorSlot = 3;
inline constexpr int kCursorSlotCount = 32;

class CursorSlots {
public:
    // The cursor in the slot; none for an empty slot or one outside 0..31.
    std::optional<QCursor> get(int slot) const;
    void set(int slot, std::optional<QCursor> cursor);

private:
    std::optional<QCursor> slots_[kCursorSlotCount];
};

// The process-wide slots.
CursorSlots& PublicationCursors();

// Resolves `name` (archive entry or file), loads it as a cursor into `slot`
// (the slot is emptied if loading fails) and deletes a copy extracted for the
// purpose at once. True if the slot holds a cursor afterwards.
bool LoadCursorEntry(Archive& archive, std::string_view name, int slot,
                     CursorSlots& table = PublicationCursors());

} // namespace quarvel::container
