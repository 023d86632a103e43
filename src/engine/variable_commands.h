#pragma once
// The script commands that work on the whole store: SaveVariables,
// LoadVariables, ClearVariables and DeleteArray, and the text format of the
// variables file.
//
// The file holds one line per user variable, name "=" value, in store
// order, each ended by CR LF; line breaks inside a line are written as the
// character codes [#13] and [#10], which reading turns back.

#include "engine/variables.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::engine {

std::string FormatVariablesFile(std::span<const Variable> variables);
// The name/value pairs of a variables file; lines without "=" or with an
// empty name are skipped.
std::vector<Variable> ParseVariablesFile(std::string_view bytes);

// Writes every user variable to `fileName`, replacing the file atomically.
// [LastError] is removed on success, else holds the file error's text.
void SaveVariables(VariableStore& store, std::string_view fileName);
// Stores every variable of the file through SetVariable (objects are told,
// writable system variables act, read-only ones refuse).
void LoadVariables(VariableStore& store, std::string_view fileName);
// Removes every user variable, each with its notification.
void ClearVariables(VariableStore& store);
// Removes base0 .. base<count> (none for a negative count).
void DeleteArray(VariableStore& store, std::string_view baseName, std::string_view countText);

} // namespace quarvel::engine
