/*
 * Gives the flic tests their input files and the pictures these should decode to. WriteFlics runs
 * a script through the shell, then reads its manifest and, for a flic named there, the raw index
 * and colour table dumps beside it. MeantPixels looks the indices up in one frame's table, so the
 * expected pixels come from the dumps and not from the decoder under test.
 */
#include "flic_test_support.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quarvel::media::flictest {

std::filesystem::path WorkFolder(const std::string& suite) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto folder = std::filesystem::path(QUARVEL_BINARY_DIR) / "media-work" / suite /
                        (test != nullptr ? test->name() : "any");
    // Emptied first, so that a manifest left by an earlier run can't pass for a new one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::string WriterCommand() {
    const std::string python = HaveTool("/usr/bin/python3") ? "/usr/bin/python3"
                               : HaveTool("python3")        ? "python3"
                                                            : "";
    if (python.empty()) {
        return {};
    }
    return python + " '" QUARVEL_SOURCE_DIR "/tests/media/flic_writer.py'";
}

std::vector<WrittenFlic> WriteFlics(const std::filesystem::path& folder,
                                    const std::vector<std::string>& only) {
    std::string command = WriterCommand() + " '" + folder.string() + "'";
    // Names go to the shell unquoted, parted by spaces; with none given the script gets just the
    // folder.
    for (const auto& name : only) {
        command += " " + name;
    }
    // ASSERT can't be used in a function that returns a value, so a failed run goes on: without a
    // manifest the list comes back empty, and callers have to check for that.
    EXPECT_TRUE(flictest::Run(command)) << command;
    std::vector<WrittenFlic> result;
    std::ifstream manifest(folder / "manifest.txt");
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        WrittenFlic flic;
        std::string file;
        std::string reference;
        // Fields are split at white space and read in this fixed order, so neither name may hold a
        // space.
        fields >> flic.name >> file >> flic.width >> flic.height >> flic.frames >> flic.levels >>
            flic.delayMs >> reference;
        flic.file = folder / file;
        flic.ffmpegReads = reference == "ffmpeg";
        flic.indices = ReadBytes(folder / (flic.name + ".idx"));
        flic.tables = ReadBytes(folder / (flic.name + ".pal"));
        result.push_back(std::move(flic));
    }
    return result;
}

std::vector<std::uint32_t> MeantPixels(const WrittenFlic& flic, int frame, int (*expand)(int)) {
    const std::size_t size = static_cast<std::size_t>(flic.width) * flic.height;
    std::vector<std::uint32_t> pixels(size);
    // 256 colours of 3 bytes make 768 per frame: the table of frame 2 starts at byte 1536.
    const std::uint8_t* table = flic.tables.data() + static_cast<std::size_t>(frame) * 768;
    for (std::size_t i = 0; i < size; ++i) {
        const int index = flic.indices[frame * size + i];
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            const int value = table[index * 3 + c];
            // Full 8-bit tables pass unchanged; with v * 4 + 3 as `expand`, a 64-level 63 becomes
            // 255 and 0 becomes 3.
            rgb[c] = flic.levels == 64 ? expand(value) : value;
        }
        pixels[i] = 0xFF000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
    }
    return pixels;
}

} // namespace quarvel::media::flictest
