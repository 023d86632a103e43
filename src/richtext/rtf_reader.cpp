/*
 * Fills a QTextDocument from RTF bytes: runs of text, paragraphs, tables, pictures, links and
 * bookmarks. ReadRtf empties the document and runs one RtfReader, whose read() takes tokens from
 * the lexer and sends words and text where the current group's destination says. Text gathers in a
 * run until its character state changes or a paragraph, cell, row, picture or bookmark needs it
 * written; flushRun then inserts it at the cursor. An opening brace saves the group state and a
 * closing one restores it, while fonts, colours, link targets and the table position are shared by
 * the whole document. Paragraph formats are applied at a paragraph's end, and table rows and cells
 * are made when their content arrives.
 */
#include "richtext/rtf_reader.h"

#include "platform/codepage.h"
#include "platform/font_substitutes.h"
#include "richtext/rtf_lexer.h"
#include "richtext/rtf_picture.h"
#include "richtext/symbol_font.h"
#include "richtext/text_properties.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::richtext {

namespace {

using platform::CodePage;

// Groups nested deeper than this share the state of the deepest kept one:
// the nesting is counted (so braces still match) but not stored.
constexpr std::size_t kMaxSavedGroups = 4096;
// A table grows by one row at a time and Qt re-lays its grid on each: past
// this many rows a table continues as a new one right below.
constexpr int kMaxTableRows = 400;
// Bounds both the \cellx edges kept for a row and the columns nextCell() may add; content of
// further cells goes on in the last column.
constexpr int kMaxTableColumns = 64;
// Decoded pictures of one document, in pixels.
constexpr std::int64_t kPicturePixelBudget = std::int64_t{1} << 26;
// The range \fs is clamped to. At 2 half-points charFormat() gives (2 * 96 + 72) / 144 = 1 pixel,
// at 3276 it gives 2184.
constexpr int kMinHalfPoints = 2;    // 1 pt
constexpr int kMaxHalfPoints = 3276; // 1,638 pt

// Where the text of the current group goes. It is part of GroupState, so a destination set inside
// a group ends with that group's closing brace.
enum class Destination : std::uint8_t {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Picture,
    FieldInstruction,
    BookmarkStart,
};

enum class Underline : std::uint8_t { None, Single, Double, Dotted, Dash, Wave };

// The character properties in force. Font, colours and link are kept as indexes and looked up when
// a run is written, so a state can be copied and compared cheaply. It is also the key of
// formatCache_.
struct CharState {
    int font = -1;      // font table index; -1: the document's default font
    int halfPoints = 0; // 0: the default size
    int foreground = 0; // colour table index; 0: automatic
    // Colour table index like the foreground; 0 sets no background.
    int background = 0;
    int link = -1; // index of the hyperlink target of the field we are in
    Underline underline = Underline::None;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool shadow = false;
    // Hidden text is not inserted; flushRun() either takes it as a link target or drops it.
    bool hidden = false;
    bool caps = false;
    bool smallCaps = false;
    std::int8_t script = 0; // 1 superscript, 2 subscript
    // Compares every field, so a field added here also splits runs and separates cached formats.
    bool operator==(const CharState&) const = default;
};

// The paragraph properties in force. They carry over from one paragraph to the next until \pard
// resets them or the group closes.
struct ParaState {
    int alignment = 0;  // 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0; // \sl: >0 at least, <0 exactly, 0 automatic
    // \slmult: a positive lineSpacing then counts in 240ths of a line, so 360 means one and a half
    // lines.
    bool lineMultiple = false;
    bool inTable = false;
    // Set by \tqc, \tqr or \tqdec for the next \tx or \tb, which uses it and sets it back to left.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    QList<QTextOption::Tab> tabs;
};

// All that an opening brace saves and its closing brace brings back. State that must outlive a
// group belongs in RtfReader itself.
struct GroupState {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;    // \uc
    bool ignorable = false; // "\*" seen at the start of this group
};

// One finished entry of the font table, stored under its \f number.
struct FontEntry {
    QString family;
    const CodePage* codePage = nullptr; // null: the document's
    bool symbol = false;                // the Symbol font: bytes are symbols
    QFont::StyleHint hint = QFont::AnyStyle;
};

// One open \field group. Its instruction group fills in the link, and its result group then hands
// that link to the text inside.
struct Field {
    std::size_t depth = 0; // the group depth the field's group opened at
    // Raw bytes, decoded when the instruction's group closes.
    std::string instruction;
    // Index into linkTargets_; -1 while no target is known, and for fields that are not
    // hyperlinks.
    int link = -1;
};

// How the bytes of a run become text: in a code page, or as the Symbol
// font's symbols.
struct RunDecoding {
    // Must be set unless symbol is true, since decode() dereferences it.
    const CodePage* codePage = nullptr;
    bool symbol = false;
    QString decode(std::string_view bytes) const {
        return symbol ? SymbolFontText(bytes) : codePage->toUnicode(bytes);
    }
};

// Bytes collected with Unicode characters in between, turned into one QString.
class TextCollector {
public:
    // Bytes wait undecoded, so a character of two bytes that arrives as two tokens, such as
    // \'82\'a0, is decoded as a whole.
    void addBytes(std::string_view bytes) { bytes_.append(bytes); }
    // The waiting bytes are decoded first; otherwise text that stood before the character would
    // come out after it.
    void addCharacter(char16_t character, const RunDecoding& decoding) {
        settle(decoding);
        text_.append(QChar(character));
    }
    // Hands over the text and leaves the collector empty for the next run. The explicit clear() is
    // needed because a moved-from string has no guaranteed content.
    QString take(const RunDecoding& decoding) {
        settle(decoding);
        QString out = std::move(text_);
        text_.clear();
        return out;
    }

private:
    void settle(const RunDecoding& decoding) {
        if (!bytes_.empty()) {
            text_.append(decoding.decode(bytes_));
            bytes_.clear();
        }
    }

    // Not yet decoded; these bytes come after everything in text_.
    std::string bytes_;
    QString text_;
};

// Both bounds must fit an int and low must not exceed high. The value is clamped while still 64
// bits wide, so the cast loses nothing.
int Clamp32(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<int>(std::clamp(value, low, high));
}

// Twips kept within what a layout can take (about 11 m).
int ClampTwips(std::int32_t value) {
    return Clamp32(value, -(std::int64_t{1} << 24), std::int64_t{1} << 24);
}

// Turns a field instruction into a link address, or an empty string for other kinds of field.
// HYPERLINK "a.htm" \l "part2" becomes a.htm#part2. It first splits the text into words, then
// tells switches from the address.
QString HyperlinkTarget(std::string_view instruction, const CodePage& codePage) {
    // Trimmed because a blank before the keyword would make the startsWith test fail.
    const QString text = codePage.toUnicode(instruction).trimmed();
    if (!text.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
        return {};
    }
    // HYPERLINK "address" \l "bookmark" \o "tip" ...: quoted or bare words.
    QStringList words;
    QString word;
    bool quoted = false;
    // Keeps an empty quoted word. Without it, \o "" would lose its argument and the switch would
    // swallow the word after it.
    bool hadQuotes = false;
    // Starts behind the nine letters of HYPERLINK.
    for (qsizetype i = 9; i < text.size(); ++i) {
        const QChar c = text[i];
        // A quote switches quoting on or off and is itself dropped. Blanks between quotes then
        // stay in the word.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            hadQuotes = true;
            continue;
        }
        if (!quoted && c.isSpace()) {
            if (!word.isEmpty() || hadQuotes) {
                words.push_back(word);
            }
            word.clear();
            hadQuotes = false;
            continue;
        }
        word += c;
    }
    // The last word has no blank after it, so it is stored here.
    if (!word.isEmpty() || hadQuotes) {
        words.push_back(word);
    }
    QString address;
    QString bookmark;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // A word with a leading backslash is a switch. \l takes the bookmark; \m and \n take no
        // argument, so the word after them can still be the address; other switches of one letter
        // pass over their argument.
        if (words[i].startsWith(QLatin1Char('\\'))) {
            if (words[i].compare(QLatin1String("\\l"), Qt::CaseInsensitive) == 0 &&
                i + 1 < words.size()) {
                bookmark = words[++i];
            } else if (i + 1 < words.size() && words[i].size() == 2 &&
                       words[i][1] != QLatin1Char('m') && words[i][1] != QLatin1Char('n')) {
                ++i; // a switch with an argument (\o tip, \t frame)
            }
        } else if (address.isEmpty()) {
            // The first word that is neither a switch nor an argument wins; later ones are
            // ignored.
            address = words[i];
        }
    }
    // With no address, \l "part2" gives ":part2", so the leading colon marks a jump inside the
    // same document.
    if (address.isEmpty() && !bookmark.isEmpty()) {
        return QLatin1Char(':') + bookmark; // a jump inside the document
    }
    if (!bookmark.isEmpty()) {
        return address + QLatin1Char('#') + bookmark;
    }
    return address;
}

// Reads one input once: the lexer moves forward and nothing rewinds it. The RTF bytes and the
// document are held by view and reference and must outlive the reader.
class RtfReader {
public:
    RtfReader(std::string_view rtf, QTextDocument& document, const RtfOptions& options)
        : lexer_(rtf), document_(document), cursor_(&document) {
        // The starting code page, from the options or else the system's; \ansicpg in the input may
        // replace it later.
        documentCodePage_ =
            options.codePage > 0 ? &CodePage::get(options.codePage) : &platform::CurrentCodePage();
        cursor_.movePosition(QTextCursor::End);
    }

    void read();

private:
    // Tokens.
    void controlWord(const RtfToken& token);
    void controlSymbol(char symbol);
    bool destinationWord(std::string_view word);
    bool characterWord(std::string_view word, bool hasNumber, int number);
    bool paragraphWord(std::string_view word, bool hasNumber, int number);
    void pictureWord(std::string_view word, bool hasNumber, int number);
    void openGroup();
    bool closeGroup(); // false when the outermost group closed
    void endOfGroup(const GroupState& closed);

    // Text.
    void textBytes(std::string_view bytes);
    void textByte(std::uint8_t byte);
    void textCharacter(char16_t character);
    bool skipFallback();
    const CodePage& codePageFor(const CharState& chars) const;
    RunDecoding decodingFor(const CharState& chars) const;
    void beginRun();
    void flushRun();
    QTextCharFormat charFormat(const CharState& chars);
    void applyHiddenLink();

    // Paragraphs and tables.
    void prepareInsertion();
    void applyBlockFormat();
    void endParagraph();
    void endCell();
    void endRow();
    void nextCell();
    void openTable();
    void closeTable();
    void moveToCell(int row, int column);

    // Destinations.
    void fontTableText(std::string_view bytes);
    void commitFont();
    void colorTableText(std::string_view bytes);
    void pictureText(std::string_view bytes);
    void finishPicture();
    void addPendingBookmarks(QTextCharFormat& format);
    void finish();

    GroupState& state() { return state_; }

    RtfLexer lexer_;
    QTextDocument& document_;
    // The insertion point. moveToCell() replaces it with a cursor inside a cell, and closeTable()
    // moves it behind the table.
    QTextCursor cursor_;
    // Set in the constructor and not null from then on; the code dereferences it without a check.
    const CodePage* documentCodePage_ = nullptr;
    const CodePage* defaultFontCodePage_ = nullptr;

    // The state of the group being read; the states of the groups around it are in saved_.
    GroupState state_;
    // One state for each open group, outermost first. Its size is the group depth that
    // Field::depth is compared with.
    std::vector<GroupState> saved_;
    std::size_t unsavedDepth_ = 0; // groups opened past kMaxSavedGroups
    bool sawOuterGroup_ = false;
    int skipRemaining_ = 0; // \uc fallback characters still to drop

    // A map because \f numbers come from the input and need not be small or consecutive.
    std::map<int, FontEntry> fonts_;
    // This and the four fields below describe the font entry being read. commitFont() turns them
    // into a FontEntry and resets all but the index.
    int fontIndex_ = 0;
    std::string fontName_;
    // -1 while the entry has named no \fcharset; 0 is a real character set.
    int fontCharset_ = -1;
    int fontCodePage_ = 0;
    QFont::StyleHint fontHint_ = QFont::AnyStyle;
    // \deff, a font table index. It is looked up when text is written, because the word may come
    // before the table it refers to.
    int defaultFont_ = -1;

    // Holds nullopt for an entry without components, which leaves the colour unset.
    std::vector<std::optional<QColor>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    // Tells an entry that is just ";" from one that sets black, as both have all components at 0.
    bool colorSet_ = false;

    // The run being collected: text in one character state.
    TextCollector run_;
    // The state the run began with. When the run is flushed, state_.chars may already hold the
    // state of the text after it.
    CharState runChars_;
    bool runOpen_ = false;
    // Formats by character state, at most 32. Cleared whenever the font or colour table changes,
    // since a format holds the looked-up family and colours.
    std::vector<std::pair<CharState, QTextCharFormat>> formatCache_;

    // Hyperlinks by convention: double-underlined text followed by hidden text.
    int underlinedSpanStart_ = -1;
    // Document positions of the latest double-underlined text; -1 when there is none that hidden
    // text could still turn into a link.
    int underlinedSpanEnd_ = -1;
    bool collectingTarget_ = false;
    QString hiddenTarget_;
    // CharState::link and Field::link index this list. It only grows, so those indexes stay valid.
    std::vector<QString> linkTargets_;
    // The open fields, innermost last.
    std::vector<Field> fields_;

    std::string destinationText_; // bookmark names
    // Names waiting for the next inserted text or picture, which becomes their anchor.
    QStringList pendingBookmarks_;

    // Tables.
    QTextTable* table_ = nullptr;
    // The cell the cursor is in, counted from 0 and valid while table_ is set.
    int tableRow_ = 0;
    int tableColumn_ = 0;
    bool rowPending_ = false;    // \row seen; the next row starts with its content
    bool cellPending_ = false;   // \cell seen; the next cell starts with its content
    std::vector<int> cellEdges_; // \cellx of the row being defined, twips
    bool blockFresh_ = true;     // the cursor's block has no text yet

    // Pictures.
    RtfPicture picture_;
    // The first hexadecimal digit of a byte whose second digit has not come yet; it can arrive in
    // a later token. -1 when there is none.
    int pendingNibble_ = -1;
    std::int64_t picturePixels_ = 0;
    // Numbers the image resources, so that each picture gets a name of its own.
    int pictureCount_ = 0;
};

// The main loop. It ends at the end of the input or when the outermost group closes, so bytes
// after that brace are not read; either way finish() runs once.
void RtfReader::read() {
    for (;;) {
        const RtfToken token = lexer_.next();
        switch (token.kind) {
        case RtfTokenKind::End:
            finish();
            return;
        case RtfTokenKind::GroupOpen:
            skipRemaining_ = 0;
            openGroup();
            break;
        case RtfTokenKind::GroupClose:
            skipRemaining_ = 0;
            if (!closeGroup()) {
                finish();
                return;
            }
            break;
        case RtfTokenKind::ControlWord:
            // A whole control word counts as one fallback character.
            if (skipFallback()) {
                break;
            }
            controlWord(token);
            break;
        case RtfTokenKind::ControlSymbol:
            // "\*" does not count as a fallback character, so it keeps its meaning for the word
            // behind it.
            if (token.name[0] != '*' && skipFallback()) {
                break;
            }
            controlSymbol(token.name[0]);
            break;
        case RtfTokenKind::HexByte:
            if (skipFallback()) {
                break;
            }
            textByte(static_cast<std::uint8_t>(token.number));
            break;
        case RtfTokenKind::Text: {
            std::string_view text = token.name;
            while (!text.empty() && skipRemaining_ > 0) {
                text.remove_prefix(1);
                --skipRemaining_;
            }
            if (!text.empty()) {
                textBytes(text);
            }
            break;
        }
        }
    }
}

// Uses up one fallback character if any is due, and tells the caller to drop its token.
bool RtfReader::skipFallback() {
    if (skipRemaining_ > 0) {
        --skipRemaining_;
        return true;
    }
    return false;
}

void RtfReader::openGroup() {
    if (!sawOuterGroup_) {
        sawOuterGroup_ = true;
    }
    // A group past the limit is only counted, so its properties stay in force after it closes.
    if (saved_.size() >= kMaxSavedGroups) {
        ++unsavedDepth_;
        return;
    }
    // The copy goes on the stack and state_ stays, so an inner group starts with all the
    // properties of the outer one. Only the "\*" mark is not inherited.
    saved_.push_back(state_);
    state_.ignorable = false;
}

bool RtfReader::closeGroup() {
    // Groups that were only counted are the innermost ones, so they close before any saved state
    // is taken back.
    if (unsavedDepth_ > 0) {
        --unsavedDepth_;
        return true;
    }
    if (saved_.empty()) {
        return !sawOuterGroup_; // text before any group goes on; after the last, it ends
    }
    if (saved_.size() == 1) {
        return false; // the document's own group: it ends with its last paragraph's format
    }
    // The closed state is set aside because endOfGroup() compares its destination with the one
    // that comes back.
    GroupState closed = std::move(state_);
    state_ = std::move(saved_.back());
    saved_.pop_back();
    endOfGroup(closed);
    return !saved_.empty();
}

// Finishes what the closed group collected. It runs after the pop, so state_ is already the
// surrounding group's: a destination ends when the surrounding group has a different one, and
// inner groups of the same destination do not finish it.
void RtfReader::endOfGroup(const GroupState& closed) {
    switch (closed.destination) {
    case Destination::FontTable:
        // A font name is normally committed at its ";". A group that closes with a name left over
        // had none, so it is committed here.
        if (state_.destination != Destination::FontTable || !fontName_.empty()) {
            commitFont();
        }
        break;
    case Destination::Picture:
        if (state_.destination != Destination::Picture) {
            finishPicture();
        }
        break;
    case Destination::BookmarkStart:
        if (state_.destination != Destination::BookmarkStart) {
            // Text before the bookmark is written first; otherwise that earlier run would pick up
            // the name and the anchor would sit too early.
            flushRun();
            const QString name = documentCodePage_->toUnicode(destinationText_).trimmed();
            destinationText_.clear();
            if (!name.isEmpty()) {
                pendingBookmarks_.push_back(name);
            }
        }
        break;
    case Destination::FieldInstruction:
        if (state_.destination != Destination::FieldInstruction && !fields_.empty()) {
            Field& field = fields_.back();
            const QString target = HyperlinkTarget(field.instruction, *documentCodePage_);
            if (!target.isEmpty()) {
                // The index is taken before the push, so it is the place the new target gets.
                field.link = static_cast<int>(linkTargets_.size());
                linkTargets_.push_back(target);
            }
        }
        break;
    default:
        break;
    }
    // A field noted at depth 2 leaves the list when its own group closes and the depth falls to 1.
    // The instruction and result groups lie deeper, so closing them keeps it.
    while (!fields_.empty() && fields_.back().depth > saved_.size()) {
        fields_.pop_back();
    }
}

void RtfReader::controlSymbol(char symbol) {
    switch (symbol) {
    // Only a mark; controlWord() looks at it when the next word comes.
    case '*':
        state_.ignorable = true;
        return;
    // An escaped backslash or brace is an ordinary byte of the current destination.
    case '\\':
    case '{':
    case '}':
        textByte(static_cast<std::uint8_t>(symbol));
        return;
    case '~':
        // A no-break space; "\_" below is the non-breaking hyphen.
        textCharacter(0x00A0);
        return;
    case '_':
        textCharacter(0x2011);
        return;
    // A backslash at a line end means the same as \par.
    case '\n':
    case '\r':
        if (state_.destination == Destination::Text) {
            endParagraph();
        }
        return;
    case '\t':
        textCharacter('\t');
        return;
    default:
        return; // "\-" optional hyphens, "\:" index entries, "\|" formulas
    }
}

// Handles a word in a fixed order: destinations first, then the words valid anywhere, then those
// of the current destination, last the character, paragraph and document words.
void RtfReader::controlWord(const RtfToken& token) {
    const std::string_view word = token.name;
    // Read and cleared at once, so "\*" affects just the first word after it.
    const bool ignorable = state_.ignorable;
    state_.ignorable = false;
    if (state_.destination == Destination::Skip) {
        return;
    }
    if (word == "bin") {
        // Raw bytes follow; they belong to a picture or are passed over.
        const std::string_view data = lexer_.takeBinary(token.hasNumber ? token.number : 0);
        if (state_.destination == Destination::Picture) {
            picture_.data.append(data);
        }
        return;
    }
    // Comes before the ignorable test, so that known destinations written with "\*", such as
    // {\*\bkmkstart ...}, are read and not skipped.
    if (destinationWord(word)) {
        return;
    }
    if (ignorable) {
        state_.destination = Destination::Skip; // "{\* ...}" that we do not read
        return;
    }
    const int number = token.number;
    if (word == "u") {
        textCharacter(static_cast<char16_t>(static_cast<std::uint16_t>(number)));
        skipRemaining_ = state_.unicodeSkip;
        return;
    }
    if (word == "uc") {
        state_.unicodeSkip = Clamp32(number, 0, 16);
        return;
    }
    // Each table has its own words and returns, which keeps meanings apart: \f names an entry in
    // the font table but picks a font in the text.
    switch (state_.destination) {
    case Destination::FontTable:
        if (word == "f") {
            // A new \f while a name is still waiting means the entry before it had no ";".
            if (!fontName_.empty()) {
                commitFont();
            }
            fontIndex_ = number;
        } else if (word == "fcharset") {
            fontCharset_ = number;
        } else if (word == "cpg") {
            fontCodePage_ = number;
        } else if (word == "froman") {
            fontHint_ = QFont::Serif;
        } else if (word == "fswiss") {
            fontHint_ = QFont::SansSerif;
        } else if (word == "fmodern") {
            fontHint_ = QFont::Monospace;
        } else if (word == "fscript") {
            fontHint_ = QFont::Cursive;
        } else if (word == "fdecor") {
            fontHint_ = QFont::Decorative;
        }
        return;
    case Destination::ColorTable:
        if (word == "red") {
            red_ = Clamp32(number, 0, 255);
            colorSet_ = true;
        } else if (word == "green") {
            green_ = Clamp32(number, 0, 255);
            colorSet_ = true;
        } else if (word == "blue") {
            blue_ = Clamp32(number, 0, 255);
            colorSet_ = true;
        }
        return;
    case Destination::Picture:
        pictureWord(word, token.hasNumber, number);
        return;
    default:
        break;
    }

    if (characterWord(word, token.hasNumber, number) ||
        paragraphWord(word, token.hasNumber, number)) {
        return;
    }
    if (word == "ansicpg") {
        // An unsupported number leaves the code page as it was.
        if (CodePage::isSupported(number)) {
            documentCodePage_ = &CodePage::get(number);
        }
    } else if (word == "deff") {
        defaultFont_ = number;
    } else if (word == "field") {
        Field field;
        // \field stands inside its own group, so this depth already counts that group;
        // endOfGroup() relies on it.
        field.depth = saved_.size();
        fields_.push_back(std::move(field));
    }
    // Every other control word is one we do not read: passed over.
}

// Recognises words that say what the current group holds and sets its destination. True means the
// word is dealt with, false leaves it to the caller.
bool RtfReader::destinationWord(std::string_view word) {
    // Groups whose text would otherwise appear in the document. Names are compared exactly, case
    // included.
    static constexpr std::string_view kSkipped[] = {
        "stylesheet",   "info",
        "header",       "headerl",
        "headerr",      "headerf",
        "footer",       "footerl",
        "footerr",      "footerf",
        "footnote",     "annotation",
        "listtable",    "listoverridetable",
        "revtbl",       "rsidtbl",
        "generator",    "xmlnstbl",
        "themedata",    "colorschememapping",
        "latentstyles", "datastore",
        "pgdsctbl",     "filetbl",
        "nonshppict",   "objdata",
        "fldtype",      "comment",
        "author",       "title",
        "subject",      "operator",
        "keywords",     "doccomm",
        "company",      "template",
        "userprops",    "docvar",
        "pnseclvl",     "atnid",
        "atnauthor",    "mmathPr",
        "bkmkend",      "shpinst",
        "xe",           "tc",
        "txe",          "fchars",
        "lchars",       "pn",
    };
    if (word == "fonttbl") {
        state_.destination = Destination::FontTable;
        return true;
    }
    if (word == "colortbl") {
        state_.destination = Destination::ColorTable;
        return true;
    }
    if (word == "pict") {
        // Writes the text before the picture now; finishPicture() inserts at the cursor, and the
        // waiting run would otherwise land behind the picture.
        flushRun();
        state_.destination = Destination::Picture;
        picture_ = RtfPicture{};
        pendingNibble_ = -1;
        return true;
    }
    if (word == "fldinst") {
        state_.destination = Destination::FieldInstruction;
        if (!fields_.empty()) {
            fields_.back().instruction.clear();
        }
        return true;
    }
    if (word == "fldrslt") {
        state_.destination = Destination::Text;
        // The link goes into the group's own character state, so it ends with the result group. It
        // is known only if the instruction group came earlier.
        if (!fields_.empty() && fields_.back().link >= 0) {
            state_.chars.link = fields_.back().link;
        }
        return true;
    }
    if (word == "bkmkstart") {
        state_.destination = Destination::BookmarkStart;
        destinationText_.clear();
        return true;
    }
    // The destination stays as it is. Returning true matters: this word follows "\*", and false
    // would make controlWord() skip the picture.
    if (word == "shppict") {
        return true; // the picture inside is read; its "\nonshppict" twin is skipped
    }
    if (std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) {
        state_.destination = Destination::Skip;
        return true;
    }
    return false;
}

// Applies a character property to the current group and returns false for any other word. The
// change reaches the text when beginRun() next compares states.
bool RtfReader::characterWord(std::string_view word, bool hasNumber, int number) {
    CharState& c = state_.chars;
    // A switch without a number turns on: \b and \b1 are bold, \b0 is not.
    const bool on = !hasNumber || number != 0;
    if (word == "plain") {
        // The link belongs to the surrounding field and is not a text property, so \plain must not
        // end it.
        const int link = c.link;
        c = CharState{};
        c.link = link;
    } else if (word == "b") {
        c.bold = on;
    } else if (word == "i") {
        c.italic = on;
    } else if (word == "ul" || word == "ulw") {
        c.underline = on ? Underline::Single : Underline::None;
    } else if (word == "uldb") {
        c.underline = on ? Underline::Double : Underline::None;
    } else if (word == "uld" || word == "ulth" || word == "ulthd") {
        c.underline = on ? Underline::Dotted : Underline::None;
    } else if (word == "uldash" || word == "uldashd" || word == "uldashdd" || word == "ulthdash") {
        c.underline = on ? Underline::Dash : Underline::None;
    } else if (word == "ulwave" || word == "ululdbwave") {
        c.underline = on ? Underline::Wave : Underline::None;
    } else if (word == "ulnone") {
        c.underline = Underline::None;
    } else if (word == "strike" || word == "striked") {
        c.strike = on;
    } else if (word == "shad") {
        c.shadow = on;
    } else if (word == "v") {
        c.hidden = on;
    } else if (word == "caps") {
        c.caps = on;
    } else if (word == "scaps") {
        c.smallCaps = on;
    } else if (word == "super") {
        c.script = 1;
    } else if (word == "sub") {
        c.script = 2;
    } else if (word == "nosupersub") {
        c.script = 0;
    } else if (word == "f") {
        c.font = number;
    } else if (word == "fs") {
        // \fs without a number goes back to the default size; any number, also 0 or a negative
        // one, is brought into the allowed range.
        c.halfPoints = hasNumber ? Clamp32(number, kMinHalfPoints, kMaxHalfPoints) : 0;
    } else if (word == "cf") {
        c.foreground = number;
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        c.background = number;
    } else {
        return false;
    }
    return true;
}

// Applies paragraph and table words, and those that stand for one character. Words that end a
// paragraph, cell or row act only in the Text destination; properties are set in any destination
// that gets here.
bool RtfReader::paragraphWord(std::string_view word, bool hasNumber, int number) {
    ParaState& p = state_.para;
    if (word == "par") {
        if (state_.destination == Destination::Text) {
            endParagraph();
        }
    } else if (word == "pard") {
        p = ParaState{}; // \intbl too: it must follow \pard again
    } else if (word == "ql") {
        p.alignment = 0;
    } else if (word == "qc") {
        p.alignment = 1;
    } else if (word == "qr") {
        p.alignment = 2;
    } else if (word == "qj" || word == "qd") {
        p.alignment = 3;
    } else if (word == "li") {
        p.leftIndent = ClampTwips(number);
    } else if (word == "ri") {
        p.rightIndent = ClampTwips(number);
    } else if (word == "fi") {
        p.firstIndent = ClampTwips(number);
    } else if (word == "sb") {
        p.spaceBefore = ClampTwips(number);
    } else if (word == "sa") {
        p.spaceAfter = ClampTwips(number);
    } else if (word == "sl") {
        p.lineSpacing = hasNumber ? ClampTwips(number) : 0;
    } else if (word == "slmult") {
        p.lineMultiple = number != 0;
    } else if (word == "tqc") {
        p.nextTabType = QTextOption::CenterTab;
    } else if (word == "tqr") {
        p.nextTabType = QTextOption::RightTab;
    } else if (word == "tqdec") {
        p.nextTabType = QTextOption::DelimiterTab;
    } else if (word == "tx" || word == "tb") {
        // At most 64 tab stops for a paragraph; further ones are dropped.
        if (p.tabs.size() < 64) {
            QTextOption::Tab tab(TwipsToPixels(number), p.nextTabType);
            if (tab.type == QTextOption::DelimiterTab) {
                tab.delimiter = QLatin1Char('.');
            }
            p.tabs.push_back(tab);
        }
        p.nextTabType = QTextOption::LeftTab;
    } else if (word == "intbl") {
        p.inTable = true;
    } else if (word == "trowd") {
        // \trowd begins a new row definition, so the edges of the one before must go.
        cellEdges_.clear();
    } else if (word == "cellx") {
        if (cellEdges_.size() < kMaxTableColumns) {
            cellEdges_.push_back(ClampTwips(number));
        }
    } else if (word == "cell" || word == "nestcell") {
        if (state_.destination == Destination::Text) {
            endCell();
        }
    } else if (word == "row" || word == "nestrow") {
        if (state_.destination == Destination::Text) {
            endRow();
        }
    } else if (word == "line") {
        // The Unicode line separator, which breaks the line and keeps the paragraph.
        textCharacter(0x2028);
    } else if (word == "tab") {
        textCharacter('\t');
    } else if (word == "page" || word == "sect") {
        // Page and section breaks are shown as ordinary paragraph ends.
        if (state_.destination == Destination::Text) {
            endParagraph();
        }
    } else if (word == "emdash") {
        textCharacter(0x2014);
    } else if (word == "endash") {
        textCharacter(0x2013);
    } else if (word == "bullet") {
        textCharacter(0x2022);
    } else if (word == "lquote") {
        textCharacter(0x2018);
    } else if (word == "rquote") {
        textCharacter(0x2019);
    } else if (word == "ldblquote") {
        textCharacter(0x201C);
    } else if (word == "rdblquote") {
        textCharacter(0x201D);
    } else if (word == "emspace") {
        textCharacter(0x2003);
    } else if (word == "enspace") {
        textCharacter(0x2002);
    } else if (word == "qmspace") {
        textCharacter(0x2005);
    } else {
        return false;
    }
    return true;
}

void RtfReader::pictureWord(std::string_view word, bool hasNumber, int number) {
    if (word == "pngblip") {
        picture_.kind = PictureKind::Png;
    } else if (word == "jpegblip") {
        picture_.kind = PictureKind::Jpeg;
    } else if (word == "dibitmap") {
        picture_.kind = PictureKind::Dib;
    } else if (word == "wmetafile") {
        picture_.kind = PictureKind::Wmf;
    } else if (word == "emfblip") {
        picture_.kind = PictureKind::Emf;
    } else if (word == "picw") {
        picture_.width = number;
    } else if (word == "pich") {
        picture_.height = number;
    } else if (word == "picwgoal") {
        picture_.goalWidth = number;
    } else if (word == "pichgoal") {
        picture_.goalHeight = number;
    } else if (word == "picscalex") {
        // A missing, zero or negative scale counts as 100 percent. The upper limit keeps the later
        // 64-bit product of size and scale far from overflow.
        picture_.scaleX = hasNumber && number > 0 ? std::min(number, 10000) : 100;
    } else if (word == "picscaley") {
        picture_.scaleY = hasNumber && number > 0 ? std::min(number, 10000) : 100;
    }
}

// ---- text -----------------------------------------------------------------

const CodePage& RtfReader::codePageFor(const CharState& chars) const {
    // Text without its own \f uses the \deff font, here and in decodingFor() and charFormat().
    const int font = chars.font >= 0 ? chars.font : defaultFont_;
    const auto found = fonts_.find(font);
    if (found != fonts_.end()) {
        return found->second.codePage ? *found->second.codePage : *documentCodePage_;
    }
    return defaultFontCodePage_ ? *defaultFontCodePage_ : *documentCodePage_;
}

// Says how a run's bytes are to be read, from the fonts known at this moment.
RunDecoding RtfReader::decodingFor(const CharState& chars) const {
    const int font = chars.font >= 0 ? chars.font : defaultFont_;
    const auto found = fonts_.find(font);
    return {&codePageFor(chars), found != fonts_.end() && found->second.symbol};
}

// The one place where bytes are handed to the current destination; textByte() and non-text
// characters end here too.
void RtfReader::textBytes(std::string_view bytes) {
    switch (state_.destination) {
    case Destination::Text:
        beginRun();
        run_.addBytes(bytes);
        return;
    case Destination::FontTable:
        fontTableText(bytes);
        return;
    case Destination::ColorTable:
        colorTableText(bytes);
        return;
    case Destination::Picture:
        pictureText(bytes);
        return;
    case Destination::FieldInstruction:
        // The limit is tested before the append, so the last token may carry the instruction past
        // 4096 bytes. Bookmark names below work alike.
        if (!fields_.empty() && fields_.back().instruction.size() < 4096) {
            fields_.back().instruction.append(bytes);
        }
        return;
    case Destination::BookmarkStart:
        if (destinationText_.size() < 1024) {
            destinationText_.append(bytes);
        }
        return;
    case Destination::Skip:
        return;
    }
}

void RtfReader::textByte(std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    // The view points at a local byte, so whatever textBytes() calls must copy it before
    // returning.
    textBytes(std::string_view(&c, 1));
}

void RtfReader::textCharacter(char16_t character) {
    if (state_.destination == Destination::Text) {
        beginRun();
        // beginRun() has just made runChars_ equal to the current state, so the waiting bytes are
        // decoded in the font they belong to.
        run_.addCharacter(character, decodingFor(runChars_));
        return;
    }
    // Outside the text the destinations hold byte strings: the character
    // goes in as the document's code page spells it.
    const std::string bytes = documentCodePage_->fromUnicode(QString(QChar(character)));
    textBytes(bytes);
}

// Makes sure a run in the current character state is open. The old run must be flushed first:
// prepareInsertion() may move the cursor to another cell, and the old text belongs where the
// cursor still is.
void RtfReader::beginRun() {
    if (runOpen_ && runChars_ == state_.chars) {
        return;
    }
    flushRun();
    prepareInsertion();
    runChars_ = state_.chars;
    runOpen_ = true;
}

// Builds the Qt format for a state, or returns the cached one. What is unknown or default is left
// unset, so the document's own defaults show through.
QTextCharFormat RtfReader::charFormat(const CharState& chars) {
    for (const auto& [cached, format] : formatCache_) {
        if (cached == chars) {
            return format;
        }
    }
    QTextCharFormat format;
    const int font = chars.font >= 0 ? chars.font : defaultFont_;
    const auto found = fonts_.find(font);
    if (found != fonts_.end() && !found->second.family.isEmpty()) {
        format.setFontFamilies(QStringList{found->second.family});
        format.setFontStyleHint(found->second.hint);
    }
    // 24 half-points (12 pt) give (2304 + 72) / 144 = 16 pixels, 22 give 15.
    if (chars.halfPoints > 0) {
        // Half-points to pixels at 96 dpi, rounded as captions are.
        format.setProperty(QTextFormat::FontPixelSize,
                           std::max(1, (chars.halfPoints * 96 + 72) / 144));
    }
    if (chars.bold) {
        format.setFontWeight(QFont::Bold);
    }
    if (chars.italic) {
        format.setFontItalic(true);
    }
    switch (chars.underline) {
    case Underline::None:
        break;
    case Underline::Single:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        break;
    case Underline::Double:
        // Qt has no double underline style, so a single one is set and the extra property marks it
        // as double.
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setProperty(kDoubleUnderline, true);
        break;
    case Underline::Dotted:
        format.setUnderlineStyle(QTextCharFormat::DotLine);
        break;
    case Underline::Dash:
        format.setUnderlineStyle(QTextCharFormat::DashUnderline);
        break;
    case Underline::Wave:
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        break;
    }
    if (chars.strike) {
        format.setFontStrikeOut(true);
    }
    if (chars.shadow) {
        format.setProperty(kShadowText, true);
    }
    // When both are on, all capitals win over small capitals.
    if (chars.caps) {
        format.setFontCapitalization(QFont::AllUppercase);
    } else if (chars.smallCaps) {
        format.setFontCapitalization(QFont::SmallCaps);
    }
    if (chars.script == 1) {
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (chars.script == 2) {
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }
    // Index 0 is the automatic colour, whatever the table's first entry holds. Negative indexes
    // and those past the table's end also leave the colour unset.
    const auto color = [this](int index) -> std::optional<QColor> {
        if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) {
            return std::nullopt;
        }
        return colors_[static_cast<std::size_t>(index)];
    };
    if (const auto foreground = color(chars.foreground)) {
        format.setForeground(*foreground);
    }
    if (const auto background = color(chars.background)) {
        format.setBackground(*background);
    }
    if (chars.link >= 0) {
        format.setAnchor(true);
        format.setAnchorHref(linkTargets_[static_cast<std::size_t>(chars.link)]);
    }
    // Drops the entry added first, not the one least used.
    if (formatCache_.size() >= 32) {
        formatCache_.erase(formatCache_.begin());
    }
    formatCache_.emplace_back(chars, format);
    return format;
}

// Decodes the open run and inserts it at the cursor with the format of the state it began with.
// Does nothing when no run is open.
void RtfReader::flushRun() {
    if (!runOpen_) {
        return;
    }
    runOpen_ = false;
    QString text = run_.take(decodingFor(runChars_));
    if (text.isEmpty()) {
        return;
    }
    // The cursor does not move for hidden text, so several hidden runs in a row add to the same
    // target.
    if (runChars_.hidden) {
        // Hidden text right after double-underlined text is that text's link
        // target; any other hidden text is never shown.
        if (!collectingTarget_ && underlinedSpanEnd_ >= 0 &&
            underlinedSpanEnd_ == cursor_.position()) {
            collectingTarget_ = true;
            hiddenTarget_.clear();
        }
        if (collectingTarget_ && hiddenTarget_.size() < 65536) {
            hiddenTarget_ += text;
        }
        return;
    }
    // Visible text ends the hidden target, so the link is put on the earlier span before that span
    // is replaced below.
    applyHiddenLink();
    QTextCharFormat format = charFormat(runChars_);
    // Works on a local copy, so the bookmark names do not get into the cached format.
    addPendingBookmarks(format);
    const int start = cursor_.position();
    cursor_.insertText(text, format);
    blockFresh_ = false;
    // Text that already has a field's link does not start a link by convention.
    if (runChars_.underline == Underline::Double && runChars_.link < 0) {
        // Runs that touch form one span: one at 10 to 14 and a bold one at 14 to 20 give a link
        // over 10 to 20.
        if (underlinedSpanEnd_ != start) {
            underlinedSpanStart_ = start;
        }
        underlinedSpanEnd_ = cursor_.position();
    } else {
        underlinedSpanStart_ = underlinedSpanEnd_ = -1;
    }
}

// Turns the remembered span into a link to the collected hidden text. Span and collecting flag are
// cleared before the checks, so an incomplete pair leaves nothing behind.
void RtfReader::applyHiddenLink() {
    if (!collectingTarget_) {
        return;
    }
    collectingTarget_ = false;
    const int start = underlinedSpanStart_;
    const int end = underlinedSpanEnd_;
    underlinedSpanStart_ = underlinedSpanEnd_ = -1;
    if (start < 0 || end <= start || hiddenTarget_.isEmpty()) {
        return;
    }
    const int position = cursor_.position();
    QTextCursor link(&document_);
    link.setPosition(start);
    link.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(hiddenTarget_);
    // Merging adds the anchor and leaves font, colour and underline as they are.
    link.mergeCharFormat(format);
    cursor_.setPosition(position);
    hiddenTarget_.clear();
}

// Adds the waiting names to the format about to be inserted and empties the list, so each name
// lands on one insertion only.
void RtfReader::addPendingBookmarks(QTextCharFormat& format) {
    if (pendingBookmarks_.isEmpty()) {
        return;
    }
    QStringList names = format.anchorNames();
    names += pendingBookmarks_;
    format.setAnchorNames(names);
    pendingBookmarks_.clear();
}

// ---- paragraphs and tables --------------------------------------------------

void RtfReader::prepareInsertion() {
    // Content without \intbl closes the table only after a \row; in the middle of a row it stays
    // in the current cell.
    if (table_ && !state_.para.inTable && rowPending_) {
        closeTable();
    }
    if (state_.para.inTable) {
        if (!table_) {
            openTable();
        } else if (rowPending_) {
            // The row is made now and not at \row, so a table's last \row leaves no empty row
            // behind.
            rowPending_ = false;
            // Rows count from 0: with the cursor in row 399 the next would be the 401st, so a new
            // table begins.
            if (tableRow_ + 1 >= kMaxTableRows) {
                closeTable();
                openTable();
            } else {
                table_->appendRows(1);
                moveToCell(tableRow_ + 1, 0);
            }
        } else if (cellPending_) {
            nextCell();
        }
    }
}

// Starts a table of one row, with as many columns as the row definition has edges, or one if it
// has none. Later rows are appended to it and keep these widths.
void RtfReader::openTable() {
    const int columns = std::max(1, static_cast<int>(cellEdges_.size()));
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    if (!cellEdges_.empty()) {
        QList<QTextLength> widths;
        int left = 0;
        // Edges are distances from the left, widths the differences: edges 1440 and 4320 give 96
        // and 192 pixels. Edges that repeat or go backwards get the minimum of 8.
        for (int edge : cellEdges_) {
            widths.push_back(
                QTextLength(QTextLength::FixedLength, std::max(8, TwipsToPixels(edge - left))));
            left = edge;
        }
        format.setColumnWidthConstraints(widths);
    }
    // Text already in this block gets its own paragraph above the table.
    if (!blockFresh_) {
        applyBlockFormat();
        cursor_.insertBlock();
    }
    table_ = cursor_.insertTable(1, columns, format);
    tableRow_ = 0;
    tableColumn_ = 0;
    rowPending_ = false;
    cellPending_ = false;
    moveToCell(0, 0);
}

void RtfReader::closeTable() {
    if (!table_) {
        return;
    }
    // The position right after the table, in the block that Qt keeps behind it.
    cursor_.setPosition(table_->lastPosition() + 1);
    // Only the pointer is dropped; the table belongs to the document.
    table_ = nullptr;
    rowPending_ = false;
    cellPending_ = false;
    // A block's length includes its separator, so 1 means empty.
    blockFresh_ = cursor_.block().length() <= 1;
}

// Needs an open table and an existing cell. Callers come here right after making a row, column or
// table, or after checking the column, so the cell is still empty.
void RtfReader::moveToCell(int row, int column) {
    tableRow_ = row;
    tableColumn_ = column;
    cursor_ = table_->cellAt(row, column).firstCursorPosition();
    blockFresh_ = true;
}

// Formats the cursor's block with the properties in force now. It must run before the cursor
// leaves the block, because RTF gives a paragraph the properties that hold at its end.
void RtfReader::applyBlockFormat() {
    const ParaState& p = state_.para;
    QTextBlockFormat format;
    static constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                    Qt::AlignJustify};
    // paragraphWord() sets the alignment to 0 to 3 only, which keeps this index in range.
    format.setAlignment(kAlignments[p.alignment]);
    format.setLeftMargin(TwipsToPixels(p.leftIndent));
    format.setRightMargin(TwipsToPixels(p.rightIndent));
    format.setTextIndent(TwipsToPixels(p.firstIndent));
    format.setTopMargin(TwipsToPixels(std::max(0, p.spaceBefore)));
    format.setBottomMargin(TwipsToPixels(std::max(0, p.spaceAfter)));
    if (p.lineSpacing != 0) {
        // 360 with \slmult gives 360 * 100 / 240 = 150 percent. Without it a positive value is a
        // minimum height, and a negative one an exact height.
        if (p.lineMultiple && p.lineSpacing > 0) {
            format.setLineHeight(p.lineSpacing * 100.0 / 240.0,
                                 QTextBlockFormat::ProportionalHeight);
        } else if (p.lineSpacing > 0) {
            format.setLineHeight(TwipsToPixels(p.lineSpacing), QTextBlockFormat::MinimumHeight);
        } else {
            format.setLineHeight(TwipsToPixels(-p.lineSpacing), QTextBlockFormat::FixedHeight);
        }
    }
    if (!p.tabs.isEmpty()) {
        format.setTabPositions(p.tabs);
    }
    cursor_.setBlockFormat(format);
    // Gives an empty paragraph the font, and so the height, of the current text.
    cursor_.setBlockCharFormat(charFormat(state_.chars));
}

// Ends the paragraph in a fixed order: its text and link are written, then the block is formatted,
// then a new one is opened. Resetting the span keeps hidden text of the next paragraph from
// linking back to this one.
void RtfReader::endParagraph() {
    flushRun();
    applyHiddenLink();
    underlinedSpanStart_ = underlinedSpanEnd_ = -1;
    // An empty paragraph has had no run to do this, and it may be the first content of a new row
    // or cell.
    prepareInsertion();
    applyBlockFormat();
    cursor_.insertBlock();
    blockFresh_ = true;
}

// Finishes the current cell, opening a table if there is none. The move to the next cell waits for
// its content.
void RtfReader::endCell() {
    flushRun();
    applyHiddenLink();
    underlinedSpanStart_ = underlinedSpanEnd_ = -1;
    // A cell without a row before it starts the table it belongs to; an
    // empty cell right after another is its own cell.
    const bool inTable = state_.para.inTable;
    // Set for this one call, so that prepareInsertion() opens the table or moves on even without
    // \intbl. Afterwards table_ is set, which the lines below need.
    state_.para.inTable = true;
    // With "A\cell\cell" the second \cell finds cellPending_ set and moves on here, so the second
    // column stays as an empty cell.
    prepareInsertion();
    state_.para.inTable = inTable;
    // True for an empty block that is not the cell's first one.
    const bool emptyLast =
        blockFresh_ && cursor_.position() > table_->cellAt(tableRow_, tableColumn_).firstPosition();
    if (emptyLast) {
        // "text\par\cell": the paragraph mark ends the cell, not one more line.
        cursor_.deletePreviousChar();
    } else {
        applyBlockFormat();
    }
    // No column is made yet, so a \row that follows does not leave an extra one.
    cellPending_ = true;
}

// Moves one cell to the right. A row with more cells than the table has columns widens the whole
// table, up to the limit.
void RtfReader::nextCell() {
    cellPending_ = false;
    if (tableColumn_ + 1 < table_->columns()) {
        moveToCell(tableRow_, tableColumn_ + 1);
    } else if (table_->columns() < kMaxTableColumns) {
        table_->appendColumns(1);
        moveToCell(tableRow_, tableColumn_ + 1);
    } else {
        cursor_.insertBlock(); // past the last column the cell goes on
        blockFresh_ = true;
    }
}

// Marks the row as done; prepareInsertion() then adds a row or closes the table, depending on what
// comes next. A \row without a table is ignored.
void RtfReader::endRow() {
    flushRun();
    if (!table_) {
        return;
    }
    rowPending_ = true;
    cellPending_ = false;
}

// ---- destinations -----------------------------------------------------------

void RtfReader::fontTableText(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == ';') {
            commitFont();
        } else if (fontName_.size() < 256) {
            fontName_.push_back(c);
        }
    }
}

// Stores the collected font entry and resets the fields for the next one. An entry with the same
// number is replaced.
void RtfReader::commitFont() {
    const CodePage* codePage = nullptr;
    // \cpg comes before \fcharset. Character sets 1 (default) and 2 (symbol) name no code page, so
    // such a font uses the document's.
    if (fontCodePage_ > 0 && CodePage::isSupported(fontCodePage_)) {
        codePage = &CodePage::get(fontCodePage_);
    } else if (fontCharset_ >= 0 && fontCharset_ != 1 && fontCharset_ != 2) {
        codePage = &CodePage::forCharset(fontCharset_);
    }
    const QString windowsName =
        (codePage ? *codePage : *documentCodePage_).toUnicode(fontName_).trimmed();
    // An entry without a name is still worth keeping if it gave a character set, as that may
    // decide how its text is decoded.
    if (!windowsName.isEmpty() || fontCharset_ >= 0) {
        FontEntry entry;
        entry.codePage = codePage;
        entry.hint = fontHint_;
        // Only the Symbol font's symbols are known; other fonts of the symbol
        // character set (Wingdings) keep their bytes as text.
        entry.symbol = windowsName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
        const std::string utf8 = windowsName.toStdString();
        entry.family = QString::fromStdString(std::string(platform::InstalledFontFamily(utf8)));
        fonts_[fontIndex_] = std::move(entry);
        // Cached formats may hold the family that this number had before.
        formatCache_.clear();
    }
    fontName_.clear();
    fontCharset_ = -1;
    fontCodePage_ = 0;
    fontHint_ = QFont::AnyStyle;
}

// Only the ";" matters here, as the components come as control words. The table
// ";\red255\green0\blue0;" gives an unset entry 0 and red as entry 1, so \cf1 is red.
void RtfReader::colorTableText(std::string_view bytes) {
    for (const char c : bytes) {
        if (c != ';') {
            continue;
        }
        if (colors_.size() < 4096) {
            colors_.push_back(colorSet_ ? std::optional<QColor>(QColor(red_, green_, blue_))
                                        : std::nullopt);
        }
        // Components do not carry over: an entry that names only \red has green and blue at 0.
        red_ = green_ = blue_ = 0;
        colorSet_ = false;
        formatCache_.clear();
    }
}

// Joins hexadecimal digits into bytes: "89" gives 8 * 16 + 9 = 137. Other characters, such as
// blanks, are passed over.
void RtfReader::pictureText(std::string_view bytes) {
    for (const char c : bytes) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            continue;
        }
        if (pendingNibble_ < 0) {
            pendingNibble_ = digit;
        } else {
            picture_.data.push_back(static_cast<char>(pendingNibble_ * 16 + digit));
            pendingNibble_ = -1;
        }
    }
}

// Decodes the collected picture, adds it to the document as a resource and inserts an image that
// refers to it by name.
void RtfReader::finishPicture() {
    RtfPicture picture = std::move(picture_);
    // The moved-from picture is reset, so no kind, size or data carries over to the next one.
    picture_ = RtfPicture{};
    // The budget is tested before decoding, so the picture that crosses it is still shown and the
    // ones after it are not.
    if (picture.data.empty() || picture.kind == PictureKind::Unknown ||
        picturePixels_ >= kPicturePixelBudget) {
        return;
    }
    ShownPicture shown = DecodeRtfPicture(picture);
    if (shown.image.isNull()) {
        return; // a blip that is no picture shows nothing
    }
    picturePixels_ += static_cast<std::int64_t>(shown.image.width()) * shown.image.height();
    // A picture can be the first content of a row or cell, just like text.
    prepareInsertion();
    const QUrl name(QStringLiteral("rtf-picture:%1").arg(++pictureCount_));
    document_.addResource(QTextDocument::ImageResource, name, shown.image);
    QTextImageFormat format;
    format.setName(name.toString());
    // The shown size, which can differ from the stored image's own; the document scales it.
    format.setWidth(shown.size.width());
    format.setHeight(shown.size.height());
    addPendingBookmarks(format);
    cursor_.insertImage(format);
    blockFresh_ = false;
    // Hidden text after a picture must not link to underlined text before it.
    underlinedSpanStart_ = underlinedSpanEnd_ = -1;
}

// Writes what is still waiting when the input ends, whether or not its groups were closed: the
// last run, a hidden link, leftover bookmarks and the last paragraph's format.
void RtfReader::finish() {
    flushRun();
    applyHiddenLink();
    if (!pendingBookmarks_.isEmpty()) {
        // A bookmark after the last character marks the end.
        QTextCharFormat format;
        format.setAnchorNames(pendingBookmarks_);
        pendingBookmarks_.clear();
        QTextCursor last(&document_);
        last.movePosition(QTextCursor::End);
        // Fails in a document without any character, and the names are then dropped.
        if (last.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor)) {
            last.mergeCharFormat(format);
        }
    }
    // In an unfinished row the format belongs to the cell the cursor is in. After a \row the table
    // is closed first, so the format goes to the block below it.
    if (table_ && !rowPending_) {
        applyBlockFormat();
    } else {
        closeTable();
        applyBlockFormat();
    }
}

} // namespace

// Tells RTF by its opening "{\rtf" after optional blanks. For empty or all-blank input i equals
// the size, where substr() still gives an empty view and the result is false.
bool LooksLikeRtf(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) {
        ++i;
    }
    return bytes.substr(i, 5) == "{\\rtf";
}

// Replaces the document's content. Undo is off during the load and put back to its earlier setting
// afterwards, so the load is no undo step.
void ReadRtf(std::string_view rtf, QTextDocument& document, const RtfOptions& options) {
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // One edit block for the whole document: cursors do not lay out the
    // paragraph they are in after every insertion.
    // Cleared inside the block too: the layout then sees one change from an
    // empty document and lays out lazily, only as far as is shown.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    document.clear();
    RtfReader(rtf, document, options).read();
    edit.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

// An inch is 1440 twips or 96 pixels, which makes 15 twips a pixel. Division cuts towards zero, so
// 14 gives 0 and -29 gives -1; the result stays within 1,048,576 either way.
int TwipsToPixels(std::int64_t twips) {
    return static_cast<int>(std::clamp<std::int64_t>(twips / 15, -(1 << 20), 1 << 20));
}

} // namespace quarvel::richtext
