#include "batch/table.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"

#include <algorithm>

#include <algorithm>

namespace tarnvik {
namespace {

// Digits the engine would write alike: up to 12 digits, a point among them not last, no zero
// ending a fraction, no zero leading a whole part of more than one digit, and no fraction below
// 0.0001 (which the engine writes with an exponent).
bool isPlainShortNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 12) return false;
    const std::size_t point = digits.find('.');
    for (std::size_t i = 0; i < digits.size(); ++i)
        if (i != point && (digits[i] < '0' || digits[i] > '9')) return false;
    const std::size_t whole = point == std::string_view::npos ? digits.size() : point;
    if (whole == 0 || (whole > 1 && digits[0] == '0')) return false;
    if (point == std::string_view::npos) return true;
    if (point + 1 == digits.size() || digits.back() == '0') return false;
    return digits[0] != '0' ||
           digits.substr(point + 1, 4).find_first_not_of('0') != std::string_view::npos;
}

}  // namespace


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

// A number as the engine writes it, from the digits a workbook stores ("0.30000000000000004" as
// the spreadsheet shows it, 0.3).
Cell numberCell(std::string_view digits) {
    // Most cells hold a short number already written as the engine writes it.
    if (isPlainShortNumber(digits)) return {CellKind::number, std::string(digits)};
    if (const auto value = parseStrictNumber(digits)) return {CellKind::number, numberToText(*value)};
    return {CellKind::text, std::string(digits)};
}

// A day as a spreadsheet counts it: days from 1899-12-30 (1904-01-01 in a workbook that counts
// from 1904), 1900-02-29 included, as Excel has it.
std::string dateOfSerial(double serial, bool from1904) {
    long long days = static_cast<long long>(serial);
    if (!from1904 && days < 61) days += 1;  // Excel's 1900-02-29, which never was
    long long z = days + (from1904 ? 1462 : 0) - 25569 + 719468;  // to days from 1970, then 0000-03-01
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    const auto two = [](long long n) {
        return concat({n < 10 ? "0" : "", numberToText(static_cast<double>(n))});
    };
    return concat({numberToText(static_cast<double>(year)), "-", two(month), "-", two(day)});
}

// Whether a number format shows a date or a time: y, m, d, h or s outside quoted text, brackets
// (colours, locales) and escaped characters, or one of the built-in date formats.
bool isDateFormat(int id, std::string_view code) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58))
        return true;
    bool quoted = false, bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char ch = code[i];
        if (quoted) {
            quoted = ch != '"';
        } else if (bracket) {
            bracket = ch != ']';
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == '[') {
            bracket = true;
        } else if (ch == '\\' || ch == '_' || ch == '*') {
            ++i;
        } else if (std::string_view("ymdhsYMDHS").find(ch) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

void OdsRows::startRow(long long repeated) {
    row_ = {};
    column_ = 0;
    rowRepeats_ = std::clamp(repeated, 1LL, lastRow);
}

void OdsRows::cell(const OdsCell& given) {
    Cell cell;
    const std::string_view kind = given.valueType;
    if (given.covered) {
        // a merged range's value comes from its first cell
    } else if (kind == "float" || kind == "percentage" || kind == "currency") {
        cell = numberCell(given.value);
    } else if (kind == "boolean") {
        cell = {CellKind::boolean, given.booleanValue == "true" ? "TRUE" : "FALSE"};
    } else if (kind == "date") {
        cell = {CellKind::date, given.dateValue.substr(0, given.dateValue.find('T'))};
    } else if (kind == "time") {
        cell = {CellKind::date, given.timeValue};
    } else {
        if (given.textTooLong)
            row_.unreadable = Refusal{std::string(refusal::recordTooLong.code),
                                      concat({refusal::recordTooLong.text, "，单元格过长"})};
        cell = {given.text.empty() ? CellKind::empty : CellKind::text, given.text};
    }
    const long long rows = std::clamp(given.rowsSpanned, 1LL, lastRow);
    const long long columns = std::clamp(given.columnsSpanned, 1LL, lastColumn);
    if (!given.covered && (rows > 1 || columns > 1))
        merges_.add({rowNumber_ + 1, rowNumber_ + rows, column_ + 1, column_ + columns});
    const bool blank = cell.kind == CellKind::empty;
    // A blank run to the row's end (a sheet's unused columns) takes no room.
    for (long long i = 0; i < std::clamp(given.repeated, 1LL, lastColumn) && column_ < lastColumn; ++i) {
        ++column_;
        if (blank) continue;
        row_.cells.resize(static_cast<std::size_t>(column_));
        row_.cells.back() = cell;
    }
}

std::optional<Cell> xlsxCell(std::string_view type, std::string_view value, bool dateStyle,
                             bool from1904, const std::vector<std::string>& sharedStrings) {
    Cell cell;
    if (type == "s") {
        const auto index = parseStrictNumber(value);
        if (!index || *index < 0 || *index >= static_cast<double>(sharedStrings.size()))
            return std::nullopt;
        cell = {CellKind::text, sharedStrings[static_cast<std::size_t>(*index)]};
    } else if (type == "str" || type == "inlineStr") {
        cell = {CellKind::text, std::string(value)};
    } else if (type == "b") {
        cell = {CellKind::boolean, value == "1" ? "TRUE" : "FALSE"};
    } else if (type == "e") {
        cell = {CellKind::error, std::string(value)};
    } else if (type == "d") {
        cell = {CellKind::date, std::string(value.substr(0, value.find('T')))};
    } else if (!value.empty()) {
        const auto serial = dateStyle ? parseStrictNumber(value) : std::nullopt;
        cell = serial ? Cell{CellKind::date, dateOfSerial(*serial, from1904)} : numberCell(value);
    }
    if (cell.kind == CellKind::text && cell.text.empty()) cell.kind = CellKind::empty;
    return cell;
}

}  // namespace tarnvik
