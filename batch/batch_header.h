#pragma once

#include "model/building.h"
#include "model/project.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// A batch file's header: the columns it names, in English, by the window's captions or by the
// names design institutes' tables give them, with their units or without.
namespace tarnvik {

// What a header cell names: an option, a field of the project, or a column the batch does not
// read (an institute table's 序号 or 备注, a result column of an earlier output).
struct ColumnMeaning {
    const BuildingOption* option = nullptr;
    const ProjectField* projectField = nullptr;
    // The tank a building drains to, shared with others; or an output's kind of row (a building,
    // or a tank's own row, which reading the file again skips).
    enum class Batch { none, sharedTank, rowKind } batch = Batch::none;
};

// The batch's own columns, in either language, and the kinds of row an output holds.
struct ColumnName {
    std::string_view english;
    std::string_view chinese;
    std::string_view in(Language language) const {
        return language == Language::english ? english : chinese;
    }
};
inline constexpr ColumnName sharedTankColumn{"shared_tank", "化粪池编号"};
inline constexpr ColumnName rowKindColumn{"kind", "行类型"};
inline constexpr ColumnName buildingRow{"building", "建筑"};
inline constexpr ColumnName tankRow{"tank", "化粪池"};

// The meaning of a header; nothing when it names no column. Compared without blanks, line
// breaks, units in brackets ("(人)", "（L/人·d）", "[h]"), full-width forms and case. The sheet's
// 子项名称 names the label.
std::optional<ColumnMeaning> readHeader(std::string_view header);

// The other names of an option's column, besides its own and the window's caption.
std::span<const std::string_view> headerSynonyms(const BuildingOption& option);
// The columns of an institute's table that hold no input, read past: 序号, 备注...
std::span<const std::string_view> columnsReadPast();

// Why a header that names unknown columns is refused: each of them with the name nearest to it,
// then every name there is.
std::string unknownHeadersMessage(const std::vector<std::string>& headers);

}  // namespace tarnvik
