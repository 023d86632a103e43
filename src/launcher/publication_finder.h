#pragma once
// Finds publications by what they hold, not by their names: a file is a
// publication when an archive with a RUNTIME.PUB is appended to it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::launcher {

struct FoundPublication {
    std::filesystem::path file;
    std::string title; // UTF-8: the definition's TITLE, else the file's name
};

// The publication in `file`, or none when it holds no publication archive.
std::optional<FoundPublication> ReadPublication(const std::filesystem::path& file);

// The publications in `folder` and its subfolders (a mounted disc, a copied
// CD), in path order. Looks three folders deep and at a bounded number of
// files, and follows no links to folders, so a huge or looping tree ends.
std::vector<FoundPublication> FindPublications(const std::filesystem::path& folder);

} // namespace quarvel::launcher
