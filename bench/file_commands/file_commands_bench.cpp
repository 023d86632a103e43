// FileRead of one line in the middle of a 10,000-line file and FileWrite
// APPEND of 10,000 lines, each against doing the same with plain stdio in
// the same run. Prints per-call times and the ratios.
#include "commands/file_commands.h"
#include "platform/paths.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace quarvel;

namespace {

constexpr int kLines = 10000;
constexpr int kReadLine = 5000;
constexpr int kReadRepeats = 200;

std::string LineText(int i) {
    return "line " + std::to_string(i) + " of the score table";
}

double MicrosecondsPerCall(Clock::duration total, int calls) {
    return std::chrono::duration<double, std::micro>(total).count() / calls;
}

// The stdio reference: open, read lines up to the wanted one, close.
std::string StdioReadLine(const char* path, int wanted) {
    // When the file can't be opened the loop is skipped and an empty line returned, which main
    // then reports as a disagreement.
    std::FILE* file = std::fopen(path, "rb");
    std::string line;
    char buffer[4096];
    // Counts from 1, so wanted 5000 is the line made by LineText(5000). Each fgets counts as one
    // line, which holds while lines are shorter than the 4096-byte buffer.
    for (int index = 1; file != nullptr && std::fgets(buffer, sizeof(buffer), file); ++index) {
        if (index == wanted) {
            // fgets keeps the line end, so this is the text plus "\r\n".
            line = buffer;
            break;
        }
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    return line;
}

// The stdio reference for one append: open for appending, write, close.
void StdioAppend(const char* path, const std::string& text, bool first) {
    std::FILE* file = std::fopen(path, "ab");
    if (!first) {
        std::fputs("\r\n", file);
    }
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

} // namespace

int main() {
    char pattern[] = "/tmp/quarvel-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const fs::path folder = pattern;
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    // Drive B: stands for the temporary folder, so the publication folder set below leads the
    // commands there.
    platform::MapDrive('B', folder);
    commands::FileCommandEnvironment env;
    env.publicationFolder = "B:\\";

    // --- FileWrite APPEND, 10,000 lines ---------------------------------
    const auto appendStart = Clock::now();
    // This loop and the stdio one after it also make the files that the read timings use, so they
    // have to run first.
    for (int i = 1; i <= kLines; ++i) {
        commands::FileWrite(env, "appended.txt", "APPEND", LineText(i));
    }
    const auto appendTime = Clock::now() - appendStart;

    const std::string reference = (folder / "reference.txt").string();
    const auto stdioAppendStart = Clock::now();
    for (int i = 1; i <= kLines; ++i) {
        StdioAppend(reference.c_str(), LineText(i), i == 1);
    }
    const auto stdioAppendTime = Clock::now() - stdioAppendStart;

    // --- FileRead of line 5,000 -------------------------------------------
    std::string last;
    const auto readStart = Clock::now();
    for (int i = 0; i < kReadRepeats; ++i) {
        // A read without a result becomes an empty string, which fails the comparison below
        // instead of stopping the bench.
        last =
            commands::FileRead(env, "appended.txt", std::to_string(kReadLine)).result.value_or("");
    }
    const auto readTime = Clock::now() - readStart;

    std::string stdioLast;
    const auto stdioReadStart = Clock::now();
    for (int i = 0; i < kReadRepeats; ++i) {
        stdioLast = StdioReadLine(reference.c_str(), kReadLine);
    }
    const auto stdioReadTime = Clock::now() - stdioReadStart;

    // FileRead has to return the bare text, while the stdio line still ends in "\r\n" and is only
    // compared at its start: rfind with position 0 matches there or nowhere.
    const bool same = last == LineText(kReadLine) && stdioLast.rfind(LineText(kReadLine), 0) == 0;
    const double append = MicrosecondsPerCall(appendTime, kLines);
    const double stdioAppend = MicrosecondsPerCall(stdioAppendTime, kLines);
    const double read = MicrosecondsPerCall(readTime, kReadRepeats);
    const double stdioRead = MicrosecondsPerCall(stdioReadTime, kReadRepeats);
    // A ratio above 1 means the command is slower than stdio.
    std::printf("FileWrite APPEND: %8.2f us/call, stdio %8.2f us/call, ratio %.2f\n", append,
                stdioAppend, append / stdioAppend);
    std::printf("FileRead line %d of %d: %8.2f us/call, stdio %8.2f us/call, ratio %.2f\n",
                kReadLine, kLines, read, stdioRead, read / stdioRead);
    std::printf("results agree: %s\n", same ? "yes" : "NO");

    std::error_code ignored;
    // The error_code form reports a failure without throwing, so the exit code depends on the
    // comparison and not on the clean-up.
    fs::remove_all(folder, ignored);
    return same ? 0 : 1;
}
