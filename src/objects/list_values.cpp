/*
 * Maps between list rows and the text held in a variable, in both directions and without state
 * between calls. Writing goes through SelectionValue. Reading goes through RowForValue for one row
 * or RowsForValue for several, and both rest on the same text search and position reading. The
 * multiple form first rebuilds the value of the current rows, so a variable that already says the
 * same leaves the selection alone.
 */
#include "objects/list_values.h"

#include "engine/integer_text.h"
#include "platform/codepage.h"

#include <algorithm>

namespace quarvel::objects {

namespace {

// The whole-number reading of a position; rows outside the list give -1.
int RowOfPosition(std::span<const std::string> items, std::string_view text) {
    // Widened before the subtraction, so the smallest reading can't wrap round to a valid row.
    // With three items, "3" gives row 2, while "0" and "4" give -1.
    const std::int64_t row = std::int64_t{engine::ReadInteger(text)} - 1;
    return row >= 0 && row < static_cast<std::int64_t>(items.size()) ? static_cast<int>(row) : -1;
}

// CR LF and lone CRs become "|", so every written form reads alike.
std::string BarSeparated(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r') {
            result += '|';
            if (i + 1 < value.size() && value[i + 1] == '\n') {
                ++i;
            }
        } else {
            result += value[i];
        }
    }
    return result;
}

std::string ItemValue(std::span<const std::string> items, int row, ListVariableType type) {
    return type == ListVariableType::Index ? std::to_string(row + 1) : items[row];
}

} // namespace

int FindRow(std::span<const std::string> items, std::string_view text) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    const auto found = std::find_if(items.begin(), items.end(), [&](const std::string& item) {
        return item.size() == text.size() && codePage.equalsNoCase(item, text);
    });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

std::string SelectionValue(std::span<const std::string> items, std::span<const int> rows,
                           ListVariableType type) {
    std::string value;
    // A flag, not a test for an empty `value`: when the first selected item is itself empty and
    // the second is "B", the result must still be CR and "B".
    bool first = true;
    for (const int row : rows) {
        if (row < 0 || row >= static_cast<int>(items.size())) {
            continue;
        }
        if (!first) {
            value += '\r';
        }
        first = false;
        value += ItemValue(items, row, type);
    }
    return value;
}

int RowForValue(std::span<const std::string> items, std::string_view value, ListVariableType type,
                int current) {
    if (type == ListVariableType::Index) {
        return RowOfPosition(items, value);
    }
    // Among equal texts the current row wins: for "Red" and "RED" with current 1, the value "red"
    // keeps row 1, where FindRow would give 0.
    if (current >= 0 && current < static_cast<int>(items.size()) &&
        platform::CurrentCodePage().equalsNoCase(items[current], value)) {
        return current;
    }
    return FindRow(items, value);
}

std::vector<int> RowsForValue(std::span<const std::string> items, std::string_view value,
                              ListVariableType type, std::span<const int> currentRows,
                              bool* unchanged) {
    const std::string wanted = BarSeparated(value);
    std::string shown = SelectionValue(items, currentRows, type);
    std::replace(shown.begin(), shown.end(), '\r', '|');
    const bool same = platform::CurrentCodePage().equalsNoCase(shown, wanted);
    if (unchanged != nullptr) {
        *unchanged = same;
    }
    std::vector<int> rows;
    if (same) {
        return {currentRows.begin(), currentRows.end()};
    }
    std::size_t start = 0;
    // The bound includes size(), so the part after the last bar is read too. "A|B" is cut at 0 to
    // 1 and 2 to 3, then start 4 ends the loop.
    while (start <= wanted.size()) {
        const std::size_t bar = std::min(wanted.find('|', start), wanted.size());
        const std::string_view part = std::string_view(wanted).substr(start, bar - start);
        const int row =
            type == ListVariableType::Index ? RowOfPosition(items, part) : FindRow(items, part);
        if (row >= 0 && std::find(rows.begin(), rows.end(), row) == rows.end()) {
            rows.push_back(row);
        }
        start = bar + 1;
    }
    // Parts may come in any order, but rows are handed back in list order: positions "3|1|3" give
    // rows 0 and 2.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace quarvel::objects
