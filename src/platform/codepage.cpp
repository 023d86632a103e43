/*
 * Converts between Windows code-page bytes and Unicode, and changes or compares case directly on
 * the bytes. Building a page probes iconv with single bytes and fills lookup tables; single-byte
 * pages then convert from those tables, while double-byte pages run iconv on each call. Pages are
 * built once per number under a lock and kept, so references and the shared current-page pointer
 * can be handed out freely. Case mapping works from the byte tables for both kinds of page and
 * steps over lead bytes.
 */
#include "platform/codepage.h"

#include <QChar>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>

namespace quarvel::platform {
namespace {

// Used when get() is asked for an unsupported number and when no current page has been set.
constexpr int kDefaultCodePage = 1252;
constexpr char16_t kReplacement = 0xFFFD;

bool IsDoubleBytePage(int number) {
    return number == 932 || number == 936 || number == 949 || number == 950;
}

std::string IconvName(int number) {
    return "CP" + std::to_string(number);
}

// One iconv conversion; the handle is closed on every path.
class Converter {
public:
    // iconv_open signals failure with the value -1 cast to a handle, not with null, so callers
    // must test valid() before converting.
    Converter(const std::string& to, const std::string& from)
        : handle_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (valid()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [in, in + inLeft) as it can into out; returns the
    // errno of the stop (0 when all input was taken).
    int convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        // iconv takes a non-const pointer for historical reasons but does not write to the input;
        // it only moves the pointer.
        char* source = const_cast<char*>(in);
        const std::size_t result = iconv(handle_, &source, &inLeft, &out, &outLeft);
        in = source;
        // A result other than -1 counts irreversible conversions and is not an error.
        return result == static_cast<std::size_t>(-1) ? errno : 0;
    }
    // Null input and output put the converter back in its initial state, so that one conversion
    // does not affect the next.
    void reset() { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }
    void flush(char*& out, std::size_t& outLeft) {
        iconv(handle_, nullptr, nullptr, &out, &outLeft);
    }

private:
    iconv_t handle_;
};

// How one byte decodes alone: a character, the start of a pair, or nothing.
enum class ByteKind { Character, LeadByte, Undefined };

// Classifies a byte by feeding it alone to iconv. EINVAL means an incomplete sequence, so the byte
// starts a pair.
ByteKind DecodeSingleByte(Converter& converter, std::uint8_t byte, char16_t& character) {
    converter.reset();
    const char in[1] = {static_cast<char>(byte)};
    const char* inPtr = in;
    std::size_t inLeft = 1;
    char16_t out[2] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof(out);
    const int error = converter.convert(inPtr, inLeft, outPtr, outLeft);
    if (error == EINVAL) {
        return ByteKind::LeadByte;
    }
    // Some converters (1255, 1258) hold a character back in case a
    // combining mark follows: flush it.
    converter.flush(outPtr, outLeft);
    // Exactly one UTF-16 unit must have come out: of the 4 bytes of room, 2 must be left. No
    // output or two units counts as undefined.
    if (error != 0 || outLeft != sizeof(out) - sizeof(char16_t)) {
        return ByteKind::Undefined;
    }
    character = out[0];
    return ByteKind::Character;
}

// Null until a page is first set or asked for; afterwards it points into the map that get() owns.
std::atomic<const CodePage*> gCurrent{nullptr};

} // namespace

bool CodePage::isSupported(int number) {
    return (number >= 1250 && number <= 1257) || number == 874 || IsDoubleBytePage(number);
}

const CodePage& CodePage::get(int number) {
    if (!isSupported(number)) {
        number = kDefaultCodePage;
    }
    // The map holds pointers and nothing is erased, so a returned reference stays valid while
    // later pages are added. The lock also covers construction, so two threads cannot build the
    // same page twice.
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePage>> pages;
    std::lock_guard lock(mutex);
    auto& page = pages[number];
    if (!page) {
        page = std::make_unique<CodePage>(number);
    }
    return *page;
}

// A value without a case, such as 1, follows the current code page, so its result can change after
// SetCurrentCodePage().
const CodePage& CodePage::forCharset(int charset) {
    switch (charset) {
    case 0:
        return get(1252);
    case 238:
        return get(1250);
    case 204:
        return get(1251);
    case 161:
        return get(1253);
    case 162:
        return get(1254);
    case 177:
        return get(1255);
    case 178:
        return get(1256);
    case 186:
        return get(1257);
    case 222:
        return get(874);
    case 128:
        return get(932);
    case 134:
        return get(936);
    case 129:
        return get(949);
    case 136:
        return get(950);
    default:
        return CurrentCodePage();
    }
}

// Starts with each byte mapping to itself and ASCII letters changing case, then refines the upper
// half from iconv. The order matters: the case tables at the end search fromUnicode_, which needs
// the final toUnicode_ values.
CodePage::CodePage(int number) : number_(number), doubleByte_(IsDoubleBytePage(number)) {
    for (int byte = 0; byte < 256; ++byte) {
        toUnicode_[byte] = static_cast<char16_t>(byte);
        upper_[byte] = static_cast<std::uint8_t>(byte);
        lower_[byte] = static_cast<std::uint8_t>(byte);
    }
    for (int byte = 'a'; byte <= 'z'; ++byte) {
        upper_[byte] = static_cast<std::uint8_t>(byte - 'a' + 'A');
        lower_[byte - 'a' + 'A'] = static_cast<std::uint8_t>(byte);
    }

    Converter decoder("UTF-16LE", IconvName(number));
    if (!decoder.valid()) {
        // Without the iconv module every byte reads as Latin-1: wrong for
        // the upper half but never lossy.
        return;
    }
    // Undefined bytes are only noted in this pass, because choosing their substitutes needs the
    // characters of all defined bytes.
    std::array<bool, 256> undefined{};
    for (int byte = 0x80; byte < 256; ++byte) {
        char16_t character = 0;
        switch (DecodeSingleByte(decoder, static_cast<std::uint8_t>(byte), character)) {
        case ByteKind::Character:
            toUnicode_[byte] = character;
            break;
        case ByteKind::LeadByte:
            leadByte_[byte] = true;
            break;
        case ByteKind::Undefined:
            undefined[byte] = true;
            break;
        }
    }
    // Windows passes an undefined byte through as the control character of
    // the same value; where another byte already stands for that character,
    // a private-use character takes its place. Either way every byte string
    // survives a round trip.
    for (int byte = 0x80; byte < 256; ++byte) {
        if (!undefined[byte]) {
            continue;
        }
        // For an undefined 0x81 the result is U+0081 if no defined byte decodes to that, otherwise
        // 0xF700 + 0x81 = U+F781. Bytes below 0x80 cannot collide, so the search starts there.
        bool free = true;
        for (int other = 0x80; other < 256; ++other) {
            free = free && (undefined[other] || toUnicode_[other] != byte);
        }
        toUnicode_[byte] =
            free ? static_cast<char16_t>(byte) : static_cast<char16_t>(0xF700 + byte);
    }
    // fromUnicode_ stays empty for these pages, since fromUnicode() encodes them through iconv.
    if (doubleByte_) {
        return; // only ASCII letters change case in the double-byte pages
    }

    for (int byte = 0; byte < 256; ++byte) {
        fromUnicode_.emplace_back(toUnicode_[byte], static_cast<std::uint8_t>(byte));
    }
    // Sorted by character for binary search. The stable sort keeps the lower byte first if two
    // bytes share a character, and that is the one lower_bound finds.
    std::stable_sort(fromUnicode_.begin(), fromUnicode_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto byteOf = [this](char16_t character) -> int {
        auto it = std::lower_bound(fromUnicode_.begin(), fromUnicode_.end(), character,
                                   [](const auto& entry, char16_t c) { return entry.first < c; });
        return it != fromUnicode_.end() && it->first == character ? it->second : -1;
    };
    // A byte changes case only if the page also holds the counterpart. In 1252, 0xFF (U+00FF)
    // becomes 0x9F (U+0178), while 0xB5 (U+00B5) stays because its capital U+039C is not in the
    // page.
    for (int byte = 0x80; byte < 256; ++byte) {
        const QChar character(toUnicode_[byte]);
        const int upperByte = byteOf(character.toUpper().unicode());
        const int lowerByte = byteOf(character.toLower().unicode());
        if (upperByte >= 0) {
            upper_[byte] = static_cast<std::uint8_t>(upperByte);
        }
        if (lowerByte >= 0) {
            lower_[byte] = static_cast<std::uint8_t>(lowerByte);
        }
    }
}

// Single-byte pages give exactly one UTF-16 unit per byte, so the string is sized once and filled
// from the table.
QString CodePage::toUnicode(std::string_view bytes) const {
    if (!doubleByte_) {
        QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
        auto* out = text.data();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            out[i] = QChar(toUnicode_[static_cast<std::uint8_t>(bytes[i])]);
        }
        return text;
    }
    Converter decoder("UTF-16LE", IconvName(number_));
    if (!decoder.valid()) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    // Every byte gives at most one UTF-16 unit in these code pages; the
    // loop below copes with more anyway.
    std::u16string result;
    result.reserve(bytes.size());
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char16_t buffer[512];
    // Each round fills the buffer at most once; E2BIG only means it was full, and the next round
    // carries on from the moved input pointer. In page 932 a lone 0x81 at the end stops with
    // EINVAL, gives one U+FFFD and ends the loop.
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof(buffer);
        const int error = decoder.convert(in, inLeft, out, outLeft);
        result.append(buffer, (sizeof(buffer) - outLeft) / sizeof(char16_t));
        if (error == EILSEQ || error == EINVAL) {
            // An invalid pair, or a lead byte at the end: one replacement
            // character per bad byte, then go on. (Some converters report
            // the bad sequence after taking all input: nothing left to skip.)
            result.push_back(kReplacement);
            if (inLeft == 0) {
                break;
            }
            // Skips only one byte, so a valid character right after a bad lead byte is still
            // decoded.
            ++in;
            --inLeft;
            decoder.reset();
        } else if (error != 0 && error != E2BIG) {
            break;
        }
    }
    return QString::fromUtf16(result.data(), static_cast<qsizetype>(result.size()));
}

// Single-byte pages look each UTF-16 unit up in the sorted table; double-byte pages go through
// iconv. Characters the page lacks become "?", so this direction can lose text.
std::string CodePage::fromUnicode(const QString& text) const {
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    if (!doubleByte_) {
        for (const QChar character : text) {
            const char16_t unit = character.unicode();
            auto it =
                std::lower_bound(fromUnicode_.begin(), fromUnicode_.end(), unit,
                                 [](const auto& entry, char16_t c) { return entry.first < c; });
            if (it != fromUnicode_.end() && it->first == unit) {
                result.push_back(static_cast<char>(it->second));
            } else if (character.isLowSurrogate()) {
                // the high surrogate already gave the "?"
            } else {
                result.push_back('?');
            }
        }
        return result;
    }
    Converter encoder(IconvName(number_), "UTF-16LE");
    if (!encoder.valid()) {
        return text.toLatin1().toStdString();
    }
    const char* in = reinterpret_cast<const char*>(text.utf16());
    std::size_t inLeft = static_cast<std::size_t>(text.size()) * sizeof(char16_t);
    char buffer[1024];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof(buffer);
        const int error = encoder.convert(in, inLeft, out, outLeft);
        // Output made before the stop is kept first, so the "?" lands in the position of the
        // character it replaces.
        result.append(buffer, sizeof(buffer) - outLeft);
        if (error == EILSEQ || error == EINVAL) {
            // Not in this code page: "?" for the whole character (a
            // surrogate pair counts as one).
            result.push_back('?');
            // Less than one whole unit left could not be read below.
            if (inLeft < sizeof(char16_t)) {
                break;
            }
            const char16_t unit = *reinterpret_cast<const char16_t*>(in);
            std::size_t skip = sizeof(char16_t);
            // A full surrogate pair is skipped as 4 bytes; skipping 2 would leave the low half to
            // fail again and give a second "?".
            if (QChar::isHighSurrogate(unit) && inLeft >= 2 * sizeof(char16_t) &&
                QChar::isLowSurrogate(*reinterpret_cast<const char16_t*>(in + 2))) {
                skip *= 2;
            }
            skip = std::min(skip, inLeft);
            in += skip;
            inLeft -= skip;
            encoder.reset();
        } else if (error != 0 && error != E2BIG) {
            break;
        }
    }
    return result;
}

std::string CodePage::toUtf8(std::string_view bytes) const {
    return toUnicode(bytes).toUtf8().toStdString();
}

std::string CodePage::fromUtf8(std::string_view utf8) const {
    return fromUnicode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// Maps byte by byte and keeps the length. The second byte of a pair can have the value of an ASCII
// letter: in 932, mapping the 0x61 of 0x83 0x61 to 0x41 would produce a different character. A
// lead byte at the very end simply ends the loop.
template <typename Map>
std::string CodePage::mapCase(std::string_view text, const Map& map) const {
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(result[i]);
        if (leadByte_[byte]) {
            ++i; // the second byte of a pair is never a letter of its own
            continue;
        }
        result[i] = static_cast<char>(map[byte]);
    }
    return result;
}

std::string CodePage::upper(std::string_view text) const {
    return mapCase(text, upper_);
}
std::string CodePage::lower(std::string_view text) const {
    return mapCase(text, lower_);
}

// Orders by the upper-cased bytes taken as unsigned values, not by any language's alphabet: "a"
// against "B" compares "A" with "B" and gives -1.
int CodePage::compareNoCase(std::string_view a, std::string_view b) const {
    const std::string left = upper(a);
    const std::string right = upper(b);
    return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
}

// Differing sizes can be rejected before any copy is made, because upper() keeps the length.
bool CodePage::equalsNoCase(std::string_view a, std::string_view b) const {
    return a.size() == b.size() && upper(a) == upper(b);
}

// Unlike get(), an unsupported number is refused rather than replaced by the default, and the
// current page stays as it was.
bool SetCurrentCodePage(int number) {
    if (!CodePage::isSupported(number)) {
        return false;
    }
    gCurrent.store(&CodePage::get(number));
    return true;
}

const CodePage& CurrentCodePage() {
    const CodePage* page = gCurrent.load();
    if (page == nullptr) {
        page = &CodePage::get(kDefaultCodePage);
        // The default is stored only if the pointer is still null, so a page set by another thread
        // in the meantime wins; the reload returns whichever is in place.
        const CodePage* expected = nullptr;
        gCurrent.compare_exchange_strong(expected, page);
        page = gCurrent.load();
    }
    return *page;
}

} // namespace quarvel::platform
