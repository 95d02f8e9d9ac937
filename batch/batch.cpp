#include "batch/batch.h"

#include "batch/batch_header.h"
#include "batch/batch_rows.h"
#include "batch/csv_table.h"
#include "batch/shared_tanks.h"
#include "model/json_text.h"
#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "model/option_values.h"
#include "model/refusals.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

std::string lineNumbered(long long line, std::string_view message) {
    return concat({"第", numberToText(static_cast<double>(line)), "行：", message});
}

// A label as a cell writes it, line breaks and all; a control character, which refuses the row,
// shown by its code in the row that says so.
std::string shownLabel(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::string_view label = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    return holdsControlCharacter(label) ? visibleText(label) : std::string(label);
}

bool isBlank(const Cell& cell) { return isBlankText(cell.text); }

bool isBlank(const std::vector<Cell>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](const Cell& cell) { return isBlank(cell); });
}

// The one value a row holds, perhaps in several cells (a title merged across the table); nothing
// when it holds none or more than one.
std::optional<std::string> onlyValue(const std::vector<Cell>& cells) {
    std::optional<std::string> value;
    for (const Cell& cell : cells) {
        if (isBlank(cell)) continue;
        if (value && *value != cell.text) return std::nullopt;
        value = cell.text;
    }
    return value;
}

// A row that adds up the rows above it, as institutes' tables end a block: its word (合计, 小计,
// 总计), or nothing for any other row.
std::optional<std::string> sumWord(const std::vector<Cell>& cells) {
    for (const Cell& cell : cells) {
        // Every such word ends in 计, and is short.
        if (cell.kind != CellKind::text || cell.text.size() > 32 ||
            cell.text.find("计") == std::string::npos)
            continue;
        std::string word = normalizedWord(cell.text);
        std::erase(word, ' ');
        for (std::size_t at; (at = word.find("\u3000")) != std::string::npos;) word.erase(at, 3);
        if (word == "合计" || word == "小计" || word == "总计" || word == "共计") return word;
    }
    return std::nullopt;
}


// A refusal of a cell, naming its column as the header writes it: "“结构”为空，未计算".
Refusal cellRefusal(const RefusalKind& kind, std::string_view header, std::string_view detail = {}) {
    return {std::string(kind.code), concat({"“", header, "”", kind.text, detail})};
}

class BatchRun {
public:
    BatchRun(TableSource& table, const BatchOptions& options,
             const std::function<void(std::string_view)>& write,
             const std::function<void(std::string_view)>& report)
        : table_(table), options_(options), write_(write), report_(report) {}

    BatchCounts run() {
        while (table_.next(row_)) {
            ++counts_.records;
            if (headerRead_)
                this->row();
            else
                beforeHeader();
            if (counts_.headerRefused) return finish();
        }
        if (const std::string failure = table_.failure(); !failure.empty()) {
            refuseHeader(failure);
            return finish();
        }
        if (!headerRead_) {
            refuseHeader(concat({refusal::noHeader.text, table_.noHeaderHint()}));
            return finish();
        }
        if (tanks_)
            writeTanks();
        else
            write_(options_.format == BatchFormat::json ? (wroteRow_ ? "\n]\n" : "]\n") : "");
        return finish();
    }

private:
    BatchCounts finish() {
        counts_.lines = table_.linesRead();
        counts_.separatorLine = table_.sawSeparatorLine();
        if (counts_.separatorLine) ++counts_.records;
        return counts_;
    }

    // A row before the header: blank, a title (one value that names no column, perhaps merged
    // across the table), or the header.
    void beforeHeader() {
        if (row_.unreadable)
            return refuseHeader(lineNumbered(row_.line, visibleText(row_.unreadable->message)));
        if (isBlank(row_.cells)) {
            ++counts_.blank;
            return;
        }
        if (const std::optional<std::string> title = onlyValue(row_.cells)) {
            const std::optional<ColumnMeaning> meaning = readHeader(trimmed(*title));
            if (!meaning || (!meaning->option && !meaning->projectField)) {
                ++counts_.titles;
                return;
            }
        }
        header();
    }

    void header() {
        bool chinese = false;
        std::vector<std::string> unknown;
        while (!row_.cells.empty() && isBlank(row_.cells.back())) row_.cells.pop_back();
        for (const Cell& cell : row_.cells) {
            const std::string written = visibleText(trimmed(cell.text));
            const std::optional<ColumnMeaning> meaning = readHeader(written);
            if (!meaning) {
                if (std::find(unknown.begin(), unknown.end(), written) == unknown.end())
                    unknown.push_back(written);
                continue;
            }
            for (const BuildingOption* known : columns_)
                if (meaning->option && known == meaning->option)
                    return refuseHeader(lineNumbered(
                        row_.line, refusedWith(refusal::repeatedColumn, written).message));
            const auto here = columns_.size();
            std::optional<std::size_t>& batchColumn =
                meaning->batch == ColumnMeaning::Batch::sharedTank ? tankColumn_ : kindColumn_;
            if (meaning->batch != ColumnMeaning::Batch::none) {
                if (batchColumn)
                    return refuseHeader(lineNumbered(
                        row_.line, refusedWith(refusal::repeatedColumn, written).message));
                batchColumn = here;
            }
            columns_.push_back(meaning->option);
            projectColumns_.push_back(meaning->projectField);
            headers_.push_back(written);
            chinese = chinese || (meaning->option && written != meaning->option->name);
        }
        if (!unknown.empty())
            return refuseHeader(lineNumbered(row_.line, unknownHeadersMessage(unknown)));
        headerRead_ = true;
        table_.headerFound();
        language_ = options_.language.value_or(chinese ? Language::chinese : Language::english);
        if (tankColumn_)
            tanks_.emplace(
                [this](const BuildingOption& option) { return std::string(fieldOf(option.control)); },
                language_);
        switch (options_.format) {
            case BatchFormat::csv:
                if (options_.byteOrderMark) write_(utf8ByteOrderMark);
                write_(csvLine(withTankColumns(outputHeader(language_), rowKindColumn,
                                               sharedTankColumn.in(language_))));
                break;
            case BatchFormat::json:
                write_(tanks_ ? "{\"buildings\":[" : "[");
                break;
            case BatchFormat::table:
                options_.tableRow(withTankColumns(outputHeader(language_, Units::named),
                                                  rowKindColumn, sharedTankColumn.in(language_)));
                break;
        }
    }

    // A row as a batch with shared tanks writes it: its kind and its tank's name added.
    OutputRow withTankColumns(OutputRow row, const ColumnName& kind, std::string_view tank) const {
        if (tanks_) addTankColumns(row, kind.in(language_), tank);
        return row;
    }

    // A building's JSON object with the tank it drains to.
    std::string withTank(std::string json) const {
        if (!tanks_) return json;
        json.pop_back();
        json += ",\"sharedTank\":";
        appendJsonString(json, tankName_);
        return json + "}";
    }

    // Each shared tank once every building is read: a row of its own, after the buildings.
    void writeTanks() {
        std::vector<std::string> objects;
        for (const SharedTank& tank : tanks_->finish()) {
            ++counts_.tanks;
            if (options_.eachTank) options_.eachTank(tank);
            if (tank.refusal) {
                ++counts_.tanksRefused;
                report_(visibleText(tank.refusal->message));
            }
            switch (options_.format) {
                case BatchFormat::csv:
                    write_(csvLine(tankOutputRow(tank, language_)));
                    break;
                case BatchFormat::json:
                    objects.push_back(tankJson(tank));
                    break;
                case BatchFormat::table: {
                    OutputRow row = tankOutputRow(tank, language_);
                    row.ofTank = true;
                    options_.tableRow(row);
                    break;
                }
            }
        }
        if (options_.format == BatchFormat::json)
            write_(concat({wroteRow_ ? "\n" : "", "],\n\"tanks\":[",
                           objects.empty() ? "" : "\n", joined(objects, ",\n"), "\n]}\n"}));
    }

    // The option a notice concerns, as this file's header names it.
    std::string_view fieldOf(std::string_view control) const {
        const BuildingOption* option = optionOfControl(control);
        if (!option) return {};
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i] == option) return headers_[i];
        return optionCaption(*option, language_);
    }

    // The text a cell gives its option, or why it gives none.
    std::optional<Refusal> cellText(const Cell& cell, std::size_t column, std::string_view& text) {
        const BuildingOption* option = columns_[column];
        const bool derivedOrFree = !option || option->control.empty() ||
                                   option->name == optionName::users;
        text = cell.text;
        if (derivedOrFree) return std::nullopt;
        switch (cell.kind) {
            case CellKind::empty:
                return cellRefusal(refusal::emptyCell, headers_[column], table_.emptyCellHint());
            case CellKind::date:
                return cellRefusal(refusal::dateCell, headers_[column],
                                   concat({"（", cell.text, "）"}));
            case CellKind::error:
                return cellRefusal(refusal::errorCell, headers_[column],
                                   concat({"“", visibleText(cell.text), "”"}));
            default:
                if (isBlank(cell))
                    return cellRefusal(refusal::emptyCell, headers_[column],
                                       table_.emptyCellHint());
                return std::nullopt;
        }
    }

    void row() {
        tankName_.clear();
        if (row_.unreadable) return badRow({}, *row_.unreadable);
        if (isBlank(row_.cells)) {
            ++counts_.blank;
            return;
        }
        std::vector<Cell>& cells = row_.cells;
        // Cells past the header's columns are read past while empty; a worksheet keeps no empty
        // cells at a row's end.
        while (cells.size() > columns_.size() && isBlank(cells.back())) cells.pop_back();
        if (cells.size() < columns_.size() && table_.rowsMayEndEarly())
            cells.resize(columns_.size());
        // An earlier output's tank rows are computed again from its buildings.
        if (kindColumn_ && *kindColumn_ < cells.size()) {
            const std::string kind = normalizedWord(cells[*kindColumn_].text);
            if (kind == tankRow.english || kind == tankRow.chinese) {
                ++counts_.tankRows;
                return;
            }
        }
        tankName_ = tankColumn_ && *tankColumn_ < cells.size()
                        ? shownLabel(cells[*tankColumn_].text)
                        : std::string();
        const BuildingOption* label = findBuildingOption(optionName::label);
        std::string labelText;
        for (std::size_t i = 0; i < std::min(columns_.size(), cells.size()); ++i)
            if (columns_[i] == label && cells[i].kind != CellKind::error)
                labelText = shownLabel(cells[i].text);
        if (cells.size() != columns_.size()) {
            // What can be read of the label still names the row.
            return badRow(
                labelText,
                refusedWith(refusal::columnCount,
                            concat({"应为", numberToText(static_cast<double>(columns_.size())),
                                    "，实为", numberToText(static_cast<double>(cells.size()))})));
        }
        if (const auto word = sumWord(cells)) return sumRow(labelText.empty() ? *word : labelText);
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if ((columns_[i] || projectColumns_[i] || i == tankColumn_) &&
                holdsControlCharacter(cells[i].text))
                return badRow(labelText,
                              cellRefusal(refusal::controlCharacter, headers_[i],
                                          concat({"“", visibleText(cells[i].text), "”"})));
        building_.clear();
        building_.label = labelText;
        rowProject_ = ProjectInfo{};
        for (std::size_t i = 0; i < projectColumns_.size(); ++i)
            if (projectColumns_[i])
                rowProject_.*projectColumns_[i]->member = visibleText(trimmed(cells[i].text));
        std::string_view text;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (!columns_[i] || columns_[i] == label) continue;
            if (auto refusal = cellText(cells[i], i, text))
                return badRow(labelText, *refusal, headers_[i]);
            if (auto refusal =
                    readOptionValue(building_, *columns_[i], text, headers_[i], Reading::strict))
                return badRow(labelText, *refusal, headers_[i]);
        }
        const BuildingOutcome outcome = replay_.replay(building_);
        if (outcome.calculated) {
            ++counts_.computed;
        } else {
            ++counts_.notices;
            report_(lineNumbered(row_.line, outcome.message));
        }
        if (options_.format == BatchFormat::json) {
            emit(withTank(outcomeJson(outcome, row_.line, fieldOf(outcome.control))));
        } else {
            outcomeRow(output_, outcome, row_.line, language_);
            writeOutputRow();
        }
        if (tanks_ && !tankName_.empty()) tanks_->add(tankName_, row_.line, &outcome);
        if (options_.eachRow)
            options_.eachRow({row_.line, building_.label, &outcome, nullptr, &rowProject_});
    }

    void writeRefusal(std::string_view label, const Refusal& why, std::string_view field) {
        if (options_.format == BatchFormat::json)
            return emit(withTank(refusalJson(row_.line, label, why, field)));
        refusalRow(output_, row_.line, label, why);
        writeOutputRow();
    }

    // A building's row, made in output_, as a CSV line or a table's row.
    void writeOutputRow() {
        if (tanks_) addTankColumns(output_, buildingRow.in(language_), tankName_);
        if (options_.format == BatchFormat::table) return options_.tableRow(output_);
        csvText_.clear();
        appendCsvLine(csvText_, output_);
        emit(csvText_);
    }

    void badRow(std::string_view label, const Refusal& why, std::string_view field = {}) {
        ++counts_.badRows;
        const Refusal shown{why.code, visibleText(why.message)};
        report_(lineNumbered(row_.line, shown.message));
        writeRefusal(label, shown, field);
        if (tanks_ && !tankName_.empty()) tanks_->add(tankName_, row_.line, nullptr);
        if (options_.eachRow) options_.eachRow({row_.line, label, nullptr, &shown, &rowProject_});
    }

    // A 合计 row is no building and no fault of the file: said, written out (named by its word, so
    // that the output read again knows it), and not computed.
    void sumRow(std::string_view label) {
        ++counts_.sums;
        tankName_.clear();
        const Refusal why = refused(refusal::sumRow);
        report_(lineNumbered(row_.line, why.message));
        writeRefusal(label, why, {});
    }

    void emit(std::string_view text) {
        if (options_.format == BatchFormat::json) write_(wroteRow_ ? ",\n" : "\n");
        write_(text);
        wroteRow_ = true;
    }

    void refuseHeader(std::string_view why) {
        counts_.headerRefused = true;
        report_(why);
    }

    static std::string trimmed(std::string_view text) {
        const auto first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) return {};
        return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
    }

    TableSource& table_;
    const BatchOptions& options_;
    const std::function<void(std::string_view)>& write_;
    const std::function<void(std::string_view)>& report_;
    BatchCounts counts_;
    bool headerRead_ = false;
    Language language_ = Language::english;
    std::vector<const BuildingOption*> columns_;       // nothing: a column not read
    std::vector<std::string> headers_;                 // as the file writes them
    std::vector<const ProjectField*> projectColumns_;  // the columns that give a project field
    ProjectInfo rowProject_;
    TableRow row_;
    std::optional<std::size_t> tankColumn_, kindColumn_;
    std::optional<SharedTanks> tanks_;  // when the table names the tanks its buildings drain to
    std::string tankName_;              // the row's tank; empty: a tank of its own
    bool wroteRow_ = false;
    Building building_;
    BuildingReplay replay_;
    OutputRow output_;      // each row's output, its cells kept for the next
    std::string csvText_;   // and its CSV line
};

}  // namespace

BatchCounts runBatch(TableSource& table, const BatchOptions& options,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::string_view)>& report) {
    return BatchRun(table, options, write, report).run();
}

BatchCounts runBatch(std::istream& input, const BatchOptions& options,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::string_view)>& report) {
    CsvTable table(input);
    return runBatch(table, options, write, report);
}

}  // namespace tarnvik
