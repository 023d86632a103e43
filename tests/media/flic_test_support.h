#pragma once
// The flic files the tests play: written by the independent writer
// (flic_writer.py) into a folder of the running test case.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quarvel::media::flictest {

// A fresh folder under the build tree for the running test case.
std::filesystem::path WorkFolder(const std::string& suite);
bool HaveTool(const std::string& name);
// Runs a shell command; true on exit status 0.
bool Run(const std::string& command);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The writer script and a way to run it: "" when python3 is missing.
std::string WriterCommand();

struct WrittenFlic {
    std::string name;
    std::filesystem::path file;
    int width = 0;
    int height = 0;
    int frames = 0;
    int levels = 256; // 256 or 64
    int delayMs = 0;
    bool ffmpegReads = true;           // false: ffmpeg reads it differently from the format
    std::vector<std::uint8_t> indices; // frames × width × height
    std::vector<std::uint8_t> tables;  // frames × 768, in `levels`
};

// Runs the writer into `folder` (all cases, or `only`) and reads its manifest.
std::vector<WrittenFlic> WriteFlics(const std::filesystem::path& folder,
                                    const std::vector<std::string>& only = {});

// Frame `frame` as 0xFFRRGGBB pixels with a 64-level component v made 8-bit by `expand`.
std::vector<std::uint32_t> MeantPixels(const WrittenFlic& flic, int frame, int (*expand)(int));

} // namespace quarvel::media::flictest
