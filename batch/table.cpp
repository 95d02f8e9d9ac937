#include "batch/table.h"

#include <algorithm>

namespace tarnvik {

void MergedRanges::add(const Range& range) {
    if (range.firstRow > range.lastRow || range.firstColumn > range.lastColumn) return;
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) return;
    ranges_.push_back({range, {}});
}

void MergedRanges::fill(long long row, std::vector<Cell>& cells) {
    for (Kept& kept : ranges_) {
        const Range& range = kept.range;
        if (row < range.firstRow || row > range.lastRow) continue;
        if (row == range.firstRow) {
            const auto first = static_cast<std::size_t>(range.firstColumn - 1);
            kept.value = first < cells.size() ? cells[first] : Cell{};
        }
        if (range.lastColumn > static_cast<long long>(cells.size()))
            cells.resize(static_cast<std::size_t>(range.lastColumn));
        for (long long column = range.firstColumn; column <= range.lastColumn; ++column)
            if (row != range.firstRow || column != range.firstColumn)
                cells[static_cast<std::size_t>(column - 1)] = kept.value;
    }
    std::erase_if(ranges_, [row](const Kept& kept) { return kept.range.lastRow <= row; });
}

std::optional<CellReference> readCellReference(std::string_view reference) {
    std::size_t i = 0;
    long long column = 0, row = 0;
    while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z') {
        column = column * 26 + (reference[i++] - 'A' + 1);
        if (column > 16384) return std::nullopt;  // past any worksheet's last column, XFD
    }
    const std::size_t digits = i;
    while (i < reference.size() && reference[i] >= '0' && reference[i] <= '9') {
        row = row * 10 + (reference[i++] - '0');
        if (row > 1048576) return std::nullopt;  // past any worksheet's last row
    }
    if (column == 0 || i == digits || i != reference.size() || row == 0) return std::nullopt;
    return CellReference{row, column};
}

namespace {

bool isBreakOrTab(char ch) { return ch == '\t' || ch == '\n' || ch == '\r'; }

// The length of the control character at `at` (a C0 control, DEL, or a C1 control as UTF-8
// writes it), or 0 for any other.
std::size_t controlLength(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && !isBreakOrTab(text[at])) || byte == 0x7F) return 1;
    if (byte == 0xC2 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

}  // namespace

bool holdsControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (controlLength(text, i) > 0) return true;
    return false;
}

std::string visibleText(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isBreakOrTab(text[i])) {
            shown += ' ';
            continue;
        }
        const std::size_t length = controlLength(text, i);
        if (length == 0) {
            shown += text[i];
            continue;
        }
        const auto code = static_cast<unsigned char>(text[i + length - 1]);
        shown += "U+00";
        shown += hex[code >> 4];
        shown += hex[code & 0xF];
        i += length - 1;
    }
    return shown;
}

}  // namespace tarnvik
