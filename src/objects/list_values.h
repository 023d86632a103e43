#pragma once
// How list and combo boxes turn their selection into the bound variable's
// value and back: pure functions over the items, so the rules are tested
// without a widget. Rows count from 0 here; the values count from 1.
//
// Single selection: the item's text (by text) or its position (by index),
// empty when nothing is selected. Multiple selection: the selected items in
// list order, joined by one CR; read back, CR LF, a lone CR and "|" all
// separate the parts. Texts compare without regard to case.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::objects {

// VARTYPE=: the variable holds the item's text or its 1-based position.
enum class ListVariableType : int { Text = 0, Index = 1 };

// The value a selection writes; `rows` in list order.
std::string SelectionValue(std::span<const std::string> items, std::span<const int> rows,
                           ListVariableType type);

// The row a value selects in a single-selection list, -1 for none.
// `current` stays when it already shows the value (by text).
int RowForValue(std::span<const std::string> items, std::string_view value, ListVariableType type,
                int current);

// The rows a value selects in a multiple-selection list (parts that name no
// item are passed over), or nothing to do: `unchanged` is set when the
// current selection already says the same.
std::vector<int> RowsForValue(std::span<const std::string> items, std::string_view value,
                              ListVariableType type, std::span<const int> currentRows,
                              bool* unchanged);

// The first row whose text equals `text` without regard to case; -1 none.
int FindRow(std::span<const std::string> items, std::string_view text);

} // namespace quarvel::objects
