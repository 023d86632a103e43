#pragma once
// What quarvel-pack does: write an archive, list one, extract from one.
// Each returns the exit status (0 done, 1 failed) and reports on `err`.

#include "pack_command_line.h"

#include <filesystem>
#include <ostream>
#include <span>
#include <string_view>

namespace quarvel::pack {

int Pack(const PackRequest& request, const std::filesystem::path& packerFolder, std::ostream& err);
int List(const ListRequest& request, std::ostream& out, std::ostream& err);
int Extract(const ExtractRequest& request, std::ostream& err);

// The entry kind the file gets from its extension: pictures the player
// recognises 3 (with their size), fonts 6, plug-in libraries 10, others 0.
int EntryKindForName(std::string_view name);

// Width and height of a picture from its header (0, 0 when unknown); the
// name's extension helps where the content does not say the format.
std::pair<int, int> PictureDimensions(std::span<const std::uint8_t> bytes, std::string_view name);

} // namespace quarvel::pack
