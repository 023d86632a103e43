// Types arbitrary keys into an edit of an arbitrary mask and checks the
// mask's promises after every key: the text keeps one character per
// position, every literal stays where the mask puts it, every other
// position holds the blank or a character that fits it, and the stored
// value shows again as the same text.
//
// Input: the mask (Latin-1) up to the first zero byte, then one key per
// byte: 1 Home, 2 End, 3 Left, 4 Right, 8 Backspace, 0x7F Delete, 5 select
// (the next two bytes give start and length), 6 paste the rest, 7 show the
// rest as a stored value; any other byte is typed.
#include "objects/edit_mask.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using quarvel::objects::EditMask;

namespace {

void check(const EditMask& mask, const EditMask::Edit& edit) {
    if (edit.text.size() != mask.length() || edit.cursor < 0 || edit.cursor > mask.length()) {
        std::abort();
    }
    for (int i = 0; i < mask.length(); ++i) {
        const EditMask::Position& p = mask.positions()[i];
        const QChar c = edit.text[i];
        if (p.kind == EditMask::Kind::Literal ? c != p.literal
                                              : (c != mask.blank() && mask.fit(i, c) != c)) {
            std::abort();
        }
    }
    if (mask.conform(edit.text) != edit.text ||
        mask.editTextFor(mask.valueOf(edit.text)) != edit.text) {
        std::abort();
    }
    (void)mask.isComplete(edit.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t split = 0;
    while (split < size && data[split] != 0) {
        ++split;
    }
    const EditMask mask =
        EditMask::parse(QString::fromLatin1(reinterpret_cast<const char*>(data), split));
    EditMask::Edit edit{mask.blankText()};
    check(mask, edit);
    for (std::size_t i = split + 1; i < size; ++i) {
        const std::uint8_t key = data[i];
        const QString rest =
            QString::fromLatin1(reinterpret_cast<const char*>(data + i + 1), size - i - 1);
        switch (key) {
        case 1:
            edit.cursor = 0;
            break;
        case 2:
            edit.cursor = mask.length();
            break;
        case 3:
            edit.cursor = std::max(edit.cursor - 1, 0);
            break;
        case 4:
            edit.cursor = std::min(edit.cursor + 1, mask.length());
            break;
        case 8:
            mask.backspace(edit);
            break;
        case 0x7F:
            mask.deleteForward(edit);
            break;
        case 5:
            if (i + 2 < size) {
                edit.selectionStart = data[i + 1] % (mask.length() + 1);
                edit.selectionLength = data[i + 2];
                edit.cursor = edit.selectionStart;
                i += 2;
            }
            break;
        case 6:
            mask.insert(edit, rest);
            i = size;
            break;
        case 7:
            edit.text = mask.editTextFor(rest);
            i = size;
            break;
        default:
            mask.type(edit, QChar(key));
            break;
        }
        edit.selectionLength = key == 5 ? edit.selectionLength : 0;
        check(mask, edit);
    }
    return 0;
}
