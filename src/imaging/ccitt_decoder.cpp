/*
 * Expands fax-coded bi-level rows into packed bits, a set bit standing for black. DecodeFax feeds
 * one BitStream and one FaxRows through the rows in order, so each row starts where the previous
 * one left the bit position. A row is first decoded into a list of colour-change positions, by run
 * lengths (decode1D) or by differences from the row above (decode2D), then painted by writeRow and
 * made the next reference by advance. Codes are resolved by table lookups on the next 13 or 7
 * bits. The first undecodable row ends the call with false, leaving earlier rows already written.
 */
#include "imaging/ccitt_decoder.h"

#include <array>
#include <cstring>
#include <vector>

namespace quarvel::imaging {
namespace {

// Codes of the fax run-length alphabet: run length and the code as text of
// bits (the form the code tables of the fax standard print them in).
struct RunCode {
    int run;
    const char* bits;
};

// Runs 0 to 63 terminate a run; from 64 on the entries are multiples of 64 that need a terminating
// code after them. A white run of 100 is 64 ("11011") followed by 36 ("00010101").
constexpr RunCode kWhiteCodes[] = {
    {0, "00110101"},     {1, "000111"},       {2, "0111"},         {3, "1000"},
    {4, "1011"},         {5, "1100"},         {6, "1110"},         {7, "1111"},
    {8, "10011"},        {9, "10100"},        {10, "00111"},       {11, "01000"},
    {12, "001000"},      {13, "000011"},      {14, "110100"},      {15, "110101"},
    {16, "101010"},      {17, "101011"},      {18, "0100111"},     {19, "0001100"},
    {20, "0001000"},     {21, "0010111"},     {22, "0000011"},     {23, "0000100"},
    {24, "0101000"},     {25, "0101011"},     {26, "0010011"},     {27, "0100100"},
    {28, "0011000"},     {29, "00000010"},    {30, "00000011"},    {31, "00011010"},
    {32, "00011011"},    {33, "00010010"},    {34, "00010011"},    {35, "00010100"},
    {36, "00010101"},    {37, "00010110"},    {38, "00010111"},    {39, "00101000"},
    {40, "00101001"},    {41, "00101010"},    {42, "00101011"},    {43, "00101100"},
    {44, "00101101"},    {45, "00000100"},    {46, "00000101"},    {47, "00001010"},
    {48, "00001011"},    {49, "01010010"},    {50, "01010011"},    {51, "01010100"},
    {52, "01010101"},    {53, "00100100"},    {54, "00100101"},    {55, "01011000"},
    {56, "01011001"},    {57, "01011010"},    {58, "01011011"},    {59, "01001010"},
    {60, "01001011"},    {61, "00110010"},    {62, "00110011"},    {63, "00110100"},
    {64, "11011"},       {128, "10010"},      {192, "010111"},     {256, "0110111"},
    {320, "00110110"},   {384, "00110111"},   {448, "01100100"},   {512, "01100101"},
    {576, "01101000"},   {640, "01100111"},   {704, "011001100"},  {768, "011001101"},
    {832, "011010010"},  {896, "011010011"},  {960, "011010100"},  {1024, "011010101"},
    {1088, "011010110"}, {1152, "011010111"}, {1216, "011011000"}, {1280, "011011001"},
    {1344, "011011010"}, {1408, "011011011"}, {1472, "010011000"}, {1536, "010011001"},
    {1600, "010011010"}, {1664, "011000"},    {1728, "010011011"},
};

constexpr RunCode kBlackCodes[] = {
    {0, "0000110111"},
    {1, "010"},
    {2, "11"},
    {3, "10"},
    {4, "011"},
    {5, "0011"},
    {6, "0010"},
    {7, "00011"},
    {8, "000101"},
    {9, "000100"},
    {10, "0000100"},
    {11, "0000101"},
    {12, "0000111"},
    {13, "00000100"},
    {14, "00000111"},
    {15, "000011000"},
    {16, "0000010111"},
    {17, "0000011000"},
    {18, "0000001000"},
    {19, "00001100111"},
    {20, "00001101000"},
    {21, "00001101100"},
    {22, "00000110111"},
    {23, "00000101000"},
    {24, "00000010111"},
    {25, "00000011000"},
    {26, "000011001010"},
    {27, "000011001011"},
    {28, "000011001100"},
    {29, "000011001101"},
    {30, "000001101000"},
    {31, "000001101001"},
    {32, "000001101010"},
    {33, "000001101011"},
    {34, "000011010010"},
    {35, "000011010011"},
    {36, "000011010100"},
    {37, "000011010101"},
    {38, "000011010110"},
    {39, "000011010111"},
    {40, "000001101100"},
    {41, "000001101101"},
    {42, "000011011010"},
    {43, "000011011011"},
    {44, "000001010100"},
    {45, "000001010101"},
    {46, "000001010110"},
    {47, "000001010111"},
    {48, "000001100100"},
    {49, "000001100101"},
    {50, "000001010010"},
    {51, "000001010011"},
    {52, "000000100100"},
    {53, "000000110111"},
    {54, "000000111000"},
    {55, "000000100111"},
    {56, "000000101000"},
    {57, "000001011000"},
    {58, "000001011001"},
    {59, "000000101011"},
    {60, "000000101100"},
    {61, "000001011010"},
    {62, "000001100110"},
    {63, "000001100111"},
    {64, "0000001111"},
    {128, "000011001000"},
    {192, "000011001001"},
    {256, "000001011011"},
    {320, "000000110011"},
    {384, "000000110100"},
    {448, "000000110101"},
    {512, "0000001101100"},
    {576, "0000001101101"},
    {640, "0000001001010"},
    {704, "0000001001011"},
    {768, "0000001001100"},
    {832, "0000001001101"},
    {896, "0000001110010"},
    {960, "0000001110011"},
    {1024, "0000001110100"},
    {1088, "0000001110101"},
    {1152, "0000001110110"},
    {1216, "0000001110111"},
    {1280, "0000001010010"},
    {1344, "0000001010011"},
    {1408, "0000001010100"},
    {1472, "0000001010101"},
    {1536, "0000001011010"},
    {1600, "0000001011011"},
    {1664, "0000001100100"},
    {1728, "0000001100101"},
};

// Make-up codes beyond 1728, shared by both colours.
constexpr RunCode kExtendedMakeUpCodes[] = {
    {1792, "00000001000"},  {1856, "00000001100"},  {1920, "00000001101"},  {1984, "000000010010"},
    {2048, "000000010011"}, {2112, "000000010100"}, {2176, "000000010101"}, {2240, "000000010110"},
    {2304, "000000010111"}, {2368, "000000011100"}, {2432, "000000011101"}, {2496, "000000011110"},
    {2560, "000000011111"},
};

constexpr int kLookupBits = 13; // the longest run code

// Terminating completes a run, MakeUp adds to it and expects another code. Invalid is also the
// default of a table entry, so bit patterns that no code covers are rejected without extra work.
enum class CodeKind : std::uint8_t { Invalid, Terminating, MakeUp, EndOfLine };

struct TableEntry {
    std::uint16_t run = 0;
    std::uint8_t length = 0;
    CodeKind kind = CodeKind::Invalid;
};

using RunTable = std::array<TableEntry, 1 << kLookupBits>;

// Enters one code under every 13-bit index that begins with it, so a single lookup finds the code
// whatever bits follow. The black code "11" has value 3 and length 2: shift is 11, and indices
// 6144 to 8191 all yield run 2 with length 2. This works because no code is the beginning of
// another; a clashing entry would silently overwrite the earlier one.
void AddCode(RunTable& table, int run, const char* bits, CodeKind kind) {
    const int length = static_cast<int>(std::strlen(bits));
    int value = 0;
    for (int i = 0; i < length; ++i) {
        value = (value << 1) | (bits[i] == '1');
    }
    const int shift = kLookupBits - length;
    for (int fill = 0; fill < (1 << shift); ++fill) {
        table[(value << shift) | fill] = {static_cast<std::uint16_t>(run),
                                          static_cast<std::uint8_t>(length), kind};
    }
}

RunTable BuildTable(std::span<const RunCode> codes) {
    RunTable table{};
    for (const auto& code : codes) {
        AddCode(table, code.run, code.bits,
                code.run < 64 ? CodeKind::Terminating : CodeKind::MakeUp);
    }
    for (const auto& code : kExtendedMakeUpCodes) {
        AddCode(table, code.run, code.bits, CodeKind::MakeUp);
    }
    // Twelve bits leave one free bit, so the end-of-line code takes indices 2 and 3. Index 0 stays
    // Invalid, which makes zero padding past the data fail instead of decoding as runs.
    AddCode(table, 0, "000000000001", CodeKind::EndOfLine);
    return table;
}

// Built on the first call and kept for the life of the program, which lets FaxRows hold plain
// references to the tables.
const RunTable& WhiteTable() {
    static const RunTable table = BuildTable(kWhiteCodes);
    return table;
}

const RunTable& BlackTable() {
    static const RunTable table = BuildTable(kBlackCodes);
    return table;
}

// Modes of two-dimensional coding, looked up by the next 7 bits.
enum class Mode : std::uint8_t { Invalid, Pass, Horizontal, Vertical };

struct ModeEntry {
    Mode mode = Mode::Invalid;
    std::int8_t offset = 0; // vertical modes: a1 - b1
    std::uint8_t length = 0;
};

using ModeTable = std::array<ModeEntry, 128>;

// Same prefix-filling scheme as AddCode, with 7-bit indices: "011" has value 3 and shift 4, so it
// fills 48 to 63. Indices 0 and 1 match no mode and stay Invalid, so a run of zero bits or an
// end-of-line code fails a two-dimensional row.
const ModeTable& Modes() {
    static const ModeTable table = [] {
        ModeTable t{};
        auto add = [&t](const char* bits, Mode mode, int offset) {
            const int length = static_cast<int>(std::strlen(bits));
            int value = 0;
            for (int i = 0; i < length; ++i) {
                value = (value << 1) | (bits[i] == '1');
            }
            const int shift = 7 - length;
            for (int fill = 0; fill < (1 << shift); ++fill) {
                t[(value << shift) | fill] = {mode, static_cast<std::int8_t>(offset),
                                              static_cast<std::uint8_t>(length)};
            }
        };
        add("1", Mode::Vertical, 0);
        add("011", Mode::Vertical, 1);
        add("000011", Mode::Vertical, 2);
        add("0000011", Mode::Vertical, 3);
        add("010", Mode::Vertical, -1);
        add("000010", Mode::Vertical, -2);
        add("0000010", Mode::Vertical, -3);
        add("001", Mode::Horizontal, 0);
        add("0001", Mode::Pass, 0);
        return t;
    }();
    return table;
}

// Most-significant-bit-first reader that pads with zero bits past the end;
// `overrun()` tells when decoding has gone past the real data.
class BitStream {
public:
    explicit BitStream(std::span<const std::uint8_t> data) : data_(data) {}

    // Returns the next `count` bits without using them up. `count` must be at least 1, since a
    // shift by 64 is undefined, and small enough for refill to satisfy; callers ask for 13 at
    // most.
    std::uint32_t peek(int count) {
        if (available_ < count) {
            refill();
        }
        return static_cast<std::uint32_t>(buffer_ >> (64 - count));
    }
    // Must follow a peek that made at least `count` bits available, as nothing is refilled here.
    // The shift brings in zeros, and refill depends on those when it ORs new bits in.
    void consume(int count) {
        buffer_ <<= count;
        available_ -= count;
    }
    // Bytes are loaded whole, so `available_` modulo 8 is the number of unread bits in the current
    // byte. With 43 bits left, 3 are dropped; on a byte boundary none are.
    void alignToByte() { consume(available_ & 7); }
    bool overrun() const {
        // Bits loaded, padding included, minus bits still buffered gives the bits consumed. For 2
        // data bytes padded to 8, consuming 16 leaves 64 - 48 = 16, which is still within the
        // data; a 17th makes this true. Merely peeking into the padding does not count.
        return next_ * 8 - static_cast<std::size_t>(available_) > data_.size() * 8;
    }

private:
    void refill() {
        const int count = (63 - available_) / 8;
        // The load reads 8 bytes even when fewer are kept, so near the end of the data the byte
        // loop below takes over.
        if (count > 0 && next_ + 8 <= data_.size()) {
            // Whole bytes up to 63 bits in one load.
            std::uint64_t word;
            std::memcpy(&word, data_.data() + next_, 8);
            // The swap puts the first byte in memory at the top of the word on a little-endian
            // machine. The two shifts clear the bytes that are not being counted, which would
            // otherwise be ORed in now and again at the next refill. With 5 bits buffered, 7 bytes
            // are kept and 61 bits become available.
            word = __builtin_bswap64(word) >> (64 - 8 * count) << (64 - 8 * count);
            buffer_ |= word >> available_;
            next_ += static_cast<std::size_t>(count);
            available_ += 8 * count;
            return;
        }
        while (available_ <= 56) {
            const std::uint64_t byte = next_ < data_.size() ? data_[next_] : 0;
            // Advances for padding bytes too; overrun() needs that count to notice reads past the
            // end.
            ++next_;
            buffer_ |= byte << (56 - available_);
            available_ += 8;
        }
    }

    std::span<const std::uint8_t> data_;
    // Index of the next byte to load; it can exceed the size of the data once padding begins.
    std::size_t next_ = 0;
    // Unread bits, left-aligned: the next one is bit 63, and everything below the `available_`
    // valid bits is zero.
    std::uint64_t buffer_ = 0;
    int available_ = 0;
};

// Both results are negative, so callers can tell any failure from a run, including a run of 0, by
// `run < 0`.
constexpr int kEndOfLine = -2;
constexpr int kBadCode = -1;

// One run of the given colour: make-up codes followed by a terminating code.
int ReadRun(BitStream& bits, const RunTable& table) {
    int total = 0;
    for (;;) {
        const TableEntry& entry = table[bits.peek(kLookupBits)];
        switch (entry.kind) {
        case CodeKind::Terminating:
            bits.consume(entry.length);
            return total + entry.run;
        case CodeKind::MakeUp:
            bits.consume(entry.length);
            total += entry.run;
            // Make-up codes may repeat without limit, so the cap keeps `total` from overflowing on
            // a long chain of them. Terminating codes do not test for overrun here; the row
            // decoders do so afterwards.
            if (total > (1 << 20) || bits.overrun()) {
                return kBadCode;
            }
            break;
        case CodeKind::EndOfLine:
            // The code is left unread. Inside a row it counts as a failure for both decoders,
            // since SkipToRow handles the ones between rows.
            return kEndOfLine;
        case CodeKind::Invalid:
            return kBadCode;
        }
    }
}

// Sets the pixels from `from` up to but excluding `to`, leftmost pixel in the highest bit. For 3
// to 18 the head mask is 0x1F in byte 0, byte 1 becomes 0xFF and the tail mask is 0xC0 in byte 2.
// Bits are ORed in and none are cleared, so the row must start out zeroed for white to read as 0.
void SetBits(std::uint8_t* row, int from, int to) {
    if (from >= to) {
        return;
    }
    int firstByte = from >> 3;
    const int lastByte = (to - 1) >> 3;
    const std::uint8_t headMask = static_cast<std::uint8_t>(0xFF >> (from & 7));
    const std::uint8_t tailMask = static_cast<std::uint8_t>(0xFF << (7 - ((to - 1) & 7)));
    if (firstByte == lastByte) {
        row[firstByte] |= headMask & tailMask;
        return;
    }
    row[firstByte++] |= headMask;
    if (lastByte > firstByte) {
        std::memset(row + firstByte, 0xFF, static_cast<std::size_t>(lastByte - firstByte));
    }
    row[lastByte] |= tailMask;
}

// Decoding state of one strip: the changing elements of the row being
// decoded and of the reference row, each followed by sentinels at `width`.
class FaxRows {
public:
    explicit FaxRows(int width)
        : white_(WhiteTable()), black_(BlackTable()), modes_(Modes()), width_(width),
          current_(static_cast<std::size_t>(width) + 8),
          reference_(static_cast<std::size_t>(width) + 8) {
        resetReference();
    }

    // An empty list with sentinels alone describes an all-white row, the reference that the first
    // two-dimensional row is coded against.
    void resetReference() {
        referenceCount_ = 0;
        addSentinels();
    }

    // Runs alternate from white, so a row that opens with black carries a white run of 0 first. At
    // width 10, white 4 and black 6 give the list {4, 10}. A run reaching past the right edge is
    // clipped to it.
    bool decode1D(BitStream& bits) {
        int a0 = 0;
        int colour = 0;
        count_ = 0;
        while (a0 < width_) {
            const int run = ReadRun(bits, colour ? black_ : white_);
            if (run < 0) {
                return false;
            }
            a0 = std::min(a0 + run, width_);
            current_[count_++] = a0;
            colour ^= 1;
            // Zero-length runs do not move `a0`, so without this bound a stream of them would
            // write past the end of `current_`.
            if (count_ > static_cast<std::size_t>(width_) + 1) {
                return false; // only runs of length 0 can get here
            }
        }
        return finishRow(bits);
    }

    bool decode2D(BitStream& bits) {
        // Starting at -1 rather than 0 lets a reference change at pixel 0 qualify as b1, which
        // must lie strictly to the right of `a0`.
        int a0 = -1; // the imaginary element before the first pixel
        int colour = 0;
        std::size_t k = 0; // index of b1; its parity equals the colour at a0
        count_ = 0;
        const int* ref = reference_.data();
        while (a0 < width_) {
            // Steps of 2 keep the parity of `k`: even entries turn white to black, odd ones black
            // to white. Stopping at the first entry equal to `width_` keeps `k` within the
            // sentinels.
            while (ref[k] <= a0 && ref[k] < width_) {
                k += 2;
            }
            const int b1 = ref[k];
            const ModeEntry& entry = modes_[bits.peek(7)];
            switch (entry.mode) {
            case Mode::Pass:
                bits.consume(entry.length);
                // Moves past b2 without recording a change: the current colour simply continues
                // beneath a run of the reference row that has no counterpart here.
                a0 = ref[k + 1];
                break;
            case Mode::Horizontal: {
                bits.consume(entry.length);
                // Only the first run of a row can see `a0` at -1; its length is counted from pixel
                // 0.
                const int start = std::max(a0, 0);
                const int run1 = ReadRun(bits, colour ? black_ : white_);
                if (run1 < 0) {
                    return false;
                }
                const int run2 = ReadRun(bits, colour ? white_ : black_);
                if (run2 < 0) {
                    return false;
                }
                const int a1 = std::min(start + run1, width_);
                const int a2 = std::min(a1 + run2, width_);
                // Two runs bring the colour back to what it was, so neither `colour` nor the
                // parity of `k` changes.
                current_[count_++] = a1;
                current_[count_++] = a2;
                a0 = a2;
                break;
            }
            case Mode::Vertical: {
                bits.consume(entry.length);
                const int a1 = b1 + entry.offset;
                // Changes may not move left, which keeps the list in ascending order for writeRow
                // and for the next row's search.
                if (a1 < std::max(a0, 0) || a1 > width_) {
                    return false;
                }
                current_[count_++] = a1;
                a0 = a1;
                colour ^= 1;
                // The colour flipped, so `k` must change parity. It goes back one because a
                // negative offset can leave an earlier change to the right of `a0`: with reference
                // changes at 9 and 10, b1 = 10 and offset -3 put `a0` at 7, and the next b1 is 9.
                // The loop above moves forward again where needed.
                k = k > 0 ? k - 1 : k + 1;
                break;
            }
            case Mode::Invalid:
                return false;
            }
            // A horizontal step adds two entries before this test; the 8 spare elements of the
            // vectors absorb that and also leave room for the sentinels.
            if (bits.overrun() || count_ > static_cast<std::size_t>(width_) + 1) {
                return false;
            }
            // Pass mode can move a0 beyond the sentinel pair only on bad data.
            if (a0 > width_) {
                return false;
            }
        }
        return finishRow(bits);
    }

    // Even entries start a black run and the following entry ends it. An odd count means black
    // continues to the right edge; for an all-white row {width} that gives an empty span. Must run
    // before advance, which swaps the list away.
    void writeRow(std::uint8_t* row) const {
        for (std::size_t i = 0; i < count_; i += 2) {
            const int end = i + 1 < count_ ? current_[i + 1] : width_;
            SetBits(row, current_[i], end);
        }
    }

    // The row just decoded becomes the reference of the next one.
    void advance() {
        std::swap(current_, reference_);
        // `count_` still describes the list that has just moved into `reference_`. The old
        // reference buffer is reused for the next row, whose decoder resets `count_` first.
        referenceCount_ = count_;
        addSentinels();
    }

private:
    bool finishRow(BitStream& bits) { return !bits.overrun(); }

    // Enough entries at `width` that b1, b2 and one step either side stay
    // inside the row's list.
    void addSentinels() {
        for (std::size_t i = 0; i < 4; ++i) {
            reference_[referenceCount_ + i] = width_;
        }
    }

    const RunTable& white_;
    const RunTable& black_;
    const ModeTable& modes_;
    int width_;
    // Positions where the colour changes, counted from an initial white; the first `count_`
    // entries are valid.
    std::vector<int> current_;
    std::vector<int> reference_;
    std::size_t count_ = 0;
    std::size_t referenceCount_ = 0;
};

// Group 3 rows may be led by fill bits and an end-of-line code.
bool SkipToRow(BitStream& bits) {
    int zeros = 0;
    while (bits.peek(12) == 0) {
        bits.consume(1);
        if (++zeros > 1 << 16 || bits.overrun()) {
            return false;
        }
    }
    if (bits.peek(12) == 1) {
        bits.consume(12);
    }
    return true;
}

} // namespace

bool DecodeFax(std::span<const std::uint8_t> data, const FaxParameters& parameters, int rows,
               std::span<std::uint8_t> out, std::size_t stride) {
    const int width = parameters.width;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    // The last row needs just its own bytes, not a full stride: width 20, stride 4 and 3 rows
    // require 4 * 2 + 3 = 11 bytes. Testing `width` first matters, because `rowBytes` is
    // meaningless for a negative one. Zero rows succeed without touching `out`.
    if (width <= 0 || rows < 0 || stride < rowBytes ||
        (rows > 0 && out.size() < stride * static_cast<std::size_t>(rows - 1) + rowBytes)) {
        return false;
    }
    BitStream bits(data);
    FaxRows state(width);
    for (int row = 0; row < rows; ++row) {
        bool ok = false;
        switch (parameters.coding) {
        case FaxCoding::ModifiedHuffman:
            ok = state.decode1D(bits);
            // Rows of this coding start on byte boundaries, so the leftover bits of the last byte
            // are skipped.
            bits.alignToByte();
            break;
        case FaxCoding::Group3:
            if (!SkipToRow(bits)) {
                return false;
            }
            if (parameters.twoDimensional) {
                // A tag bit ahead of the row's data selects its coding: 1 for run lengths, 0 for
                // differences from the row above. Rows coded by run lengths still go through
                // advance, since the next row may refer to them.
                const bool oneDimensional = bits.peek(1) != 0;
                bits.consume(1);
                ok = oneDimensional ? state.decode1D(bits) : state.decode2D(bits);
            } else {
                ok = state.decode1D(bits);
            }
            break;
        case FaxCoding::Group4:
            ok = state.decode2D(bits);
            break;
        }
        if (!ok) {
            return false;
        }
        state.writeRow(out.data() + stride * static_cast<std::size_t>(row));
        state.advance();
    }
    return true;
}

} // namespace quarvel::imaging
