#pragma once

#include "batch/table.h"
#include "batch/text_encoding.h"

#include <istream>
#include <string>
#include <vector>

namespace tarnvik {

// A CSV file as a table of text cells: UTF-8 (with or without a byte order mark), GB18030, or
// UTF-16 with its byte order mark (a spreadsheet's "Unicode text"); lines ended by CR LF, LF or a
// lone CR; fields separated by commas, semicolons or tabs, as each line before the header shows, or
// as a first line "sep=;" names. A field's leading apostrophe, a spreadsheet's mark of a text, is
// not part of its value. A record over 64 KiB is reported and skipped, so that memory stays
// bounded whatever the file.
class CsvTable final : public TableSource {
public:
    explicit CsvTable(std::istream& input);

    bool next(TableRow& row) override;
    std::string failure() const override { return failure_; }
    void headerFound() override { separatorKept_ = true; }
    std::string_view emptyCellHint() const override;
    long long linesRead() const override { return lines_; }
    bool sawSeparatorLine() const override { return separatorLine_; }
    long long recordsRead() const { return records_; }

private:
    enum class Encoding { undecided, utf8, gb18030 };

    bool readRecord();
    template <typename Take>
    bool readLine(Take take);
    bool fill();
    void keep(std::string_view piece);
    std::optional<std::string_view> decoded(std::string_view raw);

    std::istream& input_;
    std::vector<char> chunk_ = std::vector<char>(65536);
    std::string buffer_;  // read and not yet taken: UTF-16 as UTF-8, every line end as LF
    std::size_t taken_ = 0;
    bool started_ = false;
    bool endOfInput_ = false;
    enum class Utf16 { no, littleEndian, bigEndian } utf16_ = Utf16::no;
    std::string utf16Carry_;   // an odd byte, or a high surrogate's two, left for the next chunk
    bool carriageReturn_ = false;  // the last chunk ended with CR: an LF after it is the same end

    std::string record_;
    bool recordTooLong_ = false;
    long long recordLine_ = 0;
    long long lines_ = 0;
    long long records_ = 0;
    char separator_ = ',';
    bool separatorKept_ = false;
    bool separatorLine_ = false;
    Encoding encoding_ = Encoding::undecided;
    const RefusalKind* encodingFailure_ = nullptr;
    Gb18030Decoder gb18030_;
    std::string failure_;
    std::string decoded_;  // the record read as GB18030, as UTF-8
};

}  // namespace tarnvik
