/*
 * Checks the way from the bytes of a publication to its model. LineReader is tested alone, for
 * splitting at CR LF over chunk borders, for zero bytes and for progress. LoadPublication is then
 * run over a text source into a PublicationModel, where the order of lines decides which page,
 * object or group a key belongs to. Two small subclasses at the end throw, one from the model and
 * one from the source, to show that a load reports exceptions in its result.
 */
#include "pubdef/line_reader.h"
#include "pubdef/publication_loader.h"
#include "pubdef/publication_model.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarvel::pubdef {
namespace {

// Joins lines with CR LF (the last one without, as a file may end).
std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        // The separator depends on text being non-empty already, so the first entry must not be an
        // empty string.
        if (!text.empty()) {
            text += "\r\n";
        }
        text += line;
    }
    return text;
}

// Callers that only look at the model leave result out. The source gets a pointer and a length
// into text, which stays alive until the function returns.
PublicationModel Load(const std::string& text, LoadResult* result = nullptr) {
    PublicationModel model;
    MemoryTextSource source({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    const LoadResult r = LoadPublication(source, model);
    if (result != nullptr) {
        *result = r;
    }
    return model;
}

std::vector<std::string> ReadAllLines(const std::string& text,
                                      std::vector<int>* progress = nullptr) {
    MemoryTextSource source({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    LineReader reader(source, [progress](int p) {
        if (progress != nullptr) {
            progress->push_back(p);
        }
    });
    std::vector<std::string> lines;
    // The loop ends when next() returns no line. An empty line is still a line and does not end
    // it: "\r\n\r\nx" gives two empty lines before the "x".
    while (auto line = reader.next()) {
        // Copied into a string, so the collected lines do not depend on the reader's buffer once
        // next() is called again.
        lines.emplace_back(*line);
    }
    return lines;
}

TEST(LineReader, SplitsAtCrLfAcrossChunks) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Longer than two chunks, so a single line has to be put together from at least three reads.
    const std::string longLine(LineReader::kChunkSize * 2 + 5, 'a');
    // The CR is the last byte of the first chunk and the LF the first byte of the second, so the
    // pair is seen only if the reader looks across the border.
    const std::string crAtChunkEnd = std::string(LineReader::kChunkSize - 1, 'b') + "\r\nc";
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"a\rb\nc", {"a\rb\nc"}}, // only CR LF ends a line
        {longLine + "\r\nz", {longLine, "z"}},
        {crAtChunkEnd, {std::string(LineReader::kChunkSize - 1, 'b'), "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAllLines(c.text), c.lines) << c.text.substr(0, 20);
    }
}

TEST(LineReader, MatchesAPlainSplitOnManyShapesOfText) {
    // Texts of lines of many lengths, so CR LF falls on every position
    // relative to the chunk edges and the buffer compaction.
    std::uint32_t seed = 7;
    // A small generator with a fixed seed, so a failing round fails again in the next run.
    // Unsigned arithmetic wraps without undefined behaviour. The upper 16 bits are used because
    // the low bits of such a generator repeat quickly. The result runs from 0 to below - 1, so
    // below must be positive.
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(below));
    };
    // The first 20 rounds use lines of up to 39 characters, which gives many line ends, and the
    // others up to 2999, so that the text runs over more chunks.
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> lines;
        std::string text;
        const int count = 1 + next(300);
        for (int i = 0; i < count; ++i) {
            std::string line(static_cast<std::size_t>(next(round < 20 ? 40 : 3000)), 'a' + i % 26);
            if (next(4) == 0 && !line.empty()) {
                line[0] = '\r'; // a lone CR is part of a line
            }
            lines.push_back(line);
            text += line;
            if (i + 1 < count || next(2) == 0) {
                text += "\r\n";
            }
        }
        if (!lines.empty() && lines.back().empty() && !text.ends_with("\r\n")) {
            lines.pop_back(); // an empty last line without CR LF is no line
        }
        EXPECT_EQ(ReadAllLines(text), lines) << "round " << round;
    }
}

TEST(LineReader, ZeroByteEndsItsChunkAndProgressReachesHundred) {
    // "ab\0cd" in the first chunk: "cd" and the rest of that chunk are dropped.
    std::string text("ab\0cd\r\nxy", 9);
    // The string was built with an explicit length of 9, since a plain literal would end at the
    // zero byte. The whole text arrives as one chunk, so "xy" is lost although it follows a CR LF.
    EXPECT_EQ(ReadAllLines(text), std::vector<std::string>{"ab"});

    std::string big;
    for (int i = 0; i < 1000; ++i) {
        big += "TITLE=" + std::to_string(i) + "\r\n";
    }
    std::vector<int> progress;
    EXPECT_EQ(ReadAllLines(big, &progress).size(), 1000u);
    // Stops here if nothing was reported, because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_LE(progress[i - 1], progress[i]);
    }
}

// Follows the current page and object through a file. A key goes to the object read last, or to
// the page if that has no object yet, and is skipped when there is neither.
TEST(Loader, PagesObjectsAndContext) {
    LoadResult result;
    const PublicationModel m = Load(
        Lines({"TITLE=Tour",   "SCREENWIDTH=800", "L_OK=OK",      "ObjectType=5",
               "X=1",         // before any page: no object, key skipped
               "PAGECOLOR=1", // no page yet: skipped
               "MasterPage",   "PAGECOLOR=255",   "ObjectType=6", "NAME=logo",     "NewPage=Menu",
               "PAGESTYLE=1",  "ObjectType=3",    "TEXT=Go",      "ObjectType=21",
               "X=7", // type 21 created nothing: X goes to the button
               "NewPage=menu", "NEWPAGE=",        "TITLE=Later",  "VALIGN=3"}),
        &result);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(m.settings.title, "Later"); // publication keys apply anywhere
    EXPECT_EQ(m.settings.screenWidth, 800);
    EXPECT_EQ(m.language[L_OK], "OK");
    // The pages are the master page, "Menu" and "menu1". "NEWPAGE=" has no value and adds none.
    ASSERT_EQ(m.pages.size(), 3u);
    // Only PAGECOLOR=255 is stored here. The earlier PAGECOLOR=1 came before the first page and is
    // not kept for later.
    EXPECT_EQ(m.pages[0].keys.size(), 1u);
    EXPECT_EQ(m.pages[1].name, "Menu");
    EXPECT_EQ(m.pages[2].name, "menu1"); // names compare without case
    ASSERT_EQ(m.objects.size(), 2u);
    EXPECT_EQ(m.objects[0].type, 6);
    EXPECT_EQ(m.objects[0].page, 0);
    EXPECT_EQ(m.objects[1].type, 3);
    // These are TEXT=Go and the X=7 that follows the line for type 21.
    ASSERT_EQ(m.objects[1].keys.size(), 2u);
    EXPECT_EQ(m.objects[1].keys[1].number, Key::X);
    EXPECT_EQ(m.objects[1].keys[1].integer, 7);
    EXPECT_FALSE(m.objects[1].beingRead); // cleared at the end
}

// Objects are numbered from 1 in the order they are read, and an object stores the number of the
// group around it, or 0 when it stands on the page itself.
TEST(Loader, NestedGroupsAndGroupEndAtPageLevel) {
    const PublicationModel m = Load(Lines({
        "NewPage=P",
        "ObjectType=20",
        "X=10",
        "GroupBegin", // token 1
        "ObjectType=5",
        "X=1", // 2 in 1
        "ObjectType=20",
        "GroupBegin", // 3 in 1
        "ObjectType=7",
        "X1=0",
        "Y2=3", // 4 in 3
        "GroupEnd",
        "ObjectType=17", // 5 in 1
        "GroupEnd",
        "ObjectType=6", // 6 on the page
        "GroupEnd",     // at page level: ends the load
        "ObjectType=5",
        "TITLE=never",
    }));
    ASSERT_EQ(m.objects.size(), 6u);
    // Object 4 lies in group 3, which lies in group 1. After the first GroupEnd object 5 is back
    // in group 1, and after the second object 6 is on the page.
    const ObjectToken expectedGroup[] = {0, 1, 1, 3, 1, 0};
    for (std::size_t i = 0; i < m.objects.size(); ++i) {
        EXPECT_EQ(m.objects[i].group, expectedGroup[i]) << "object " << i + 1;
    }
    // Publication keys apply wherever they stand, so an unset title shows that reading really
    // stopped at the extra GroupEnd.
    EXPECT_EQ(m.settings.title, "");
}

// Object n opens the group for object n + 1, so without a limit the last object would be in group
// 9999. In such a chain the group at depth d has the number d, which is why the limit itself is
// the expected group.
TEST(Loader, DeepNestingIsBounded) {
    std::string text = "NewPage=P\r\n";
    for (int i = 0; i < 10000; ++i) {
        text += "ObjectType=20\r\nGroupBegin\r\n";
    }
    const PublicationModel m = Load(text);
    ASSERT_EQ(m.objects.size(), 10000u);
    // Past the depth limit objects stay in the innermost allowed group.
    EXPECT_EQ(m.objects.back().group, static_cast<ObjectToken>(kMaxGroupDepth));
}

TEST(Loader, UniquePageNames) {
    struct Case {
        std::vector<std::string> existing;
        std::string name;
        std::string expected;
    };
    // A name in use loses its final digits and then gets the first free number from 1 up, with
    // case ignored but the new spelling kept: for "MENU" the number 1 is taken by "Menu1", so it
    // becomes "MENU2".
    const Case cases[] = {
        {{"Menu"}, "Intro", "Intro"},
        {{"Menu"}, "Menu", "Menu1"},
        {{"Menu", "Menu1"}, "MENU", "MENU2"},
        {{"Page 3"}, "Page 3", "Page1"},           // the blank goes with the digits
        {{"My Page 3"}, "My Page 3", "My Page 1"}, // a blank remains: one is added
        {{}, "", "1"},                             // an empty name gets a number
        {{"1"}, "", "2"},
    };
    for (const Case& c : cases) {
        PublicationModel m;
        for (const std::string& name : c.existing) {
            m.addPage(name);
        }
        EXPECT_EQ(UniquePageName(c.name, m), c.expected) << c.name;
    }
}

// Stands for a model that refuses a key in the middle of a load. The override does not call the
// base class, so the keys of objects are not stored.
class ThrowingModel : public PublicationModel {
public:
    void objectKey(ObjectToken, const KeyLine& line) override {
        if (line.number == Key::W) {
            throw std::runtime_error("width refused");
        }
    }
};

// Delivers one complete line and fails on the next read, so the error comes after the load has
// already begun.
class FailingSource : public TextSource {
public:
    // Copies 11 bytes without looking at the size of into, so the caller's buffer must hold at
    // least that many. The 11 matches consumed().
    std::size_t read(std::span<char> into) override {
        if (calls_++ > 0) {
            throw TextReadError(100, "read failed");
        }
        const std::string_view first = "NewPage=A\r\n";
        std::copy(first.begin(), first.end(), into.begin());
        return first.size();
    }
    std::uint64_t total() const override { return 100; }
    std::uint64_t consumed() const override { return 11; }

private:
    int calls_ = 0;
};

// LoadPublication must catch exceptions itself and return them: the text ends up in the result and
// in the model's loadError.
TEST(Loader, ExceptionsEndTheLoadAndAreReported) {
    ThrowingModel model;
    const std::string text = Lines({"NewPage=A", "ObjectType=5", "W=3", "NewPage=B"});
    MemoryTextSource source({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    const LoadResult r = LoadPublication(source, model);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.errorMessage, "width refused");
    EXPECT_EQ(model.loadError, "width refused");
    EXPECT_EQ(model.pages.size(), 2u); // B never read

    PublicationModel second;
    FailingSource failing;
    const LoadResult io = LoadPublication(failing, second);
    EXPECT_FALSE(io.success);
    // This is the code given to TextReadError, which happens to equal the 100 bytes from total().
    EXPECT_EQ(io.ioErrorCode, 100);
}

} // namespace
} // namespace quarvel::pubdef
