#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarnvik {

// The project a calculation belongs to, as the engineer gives it; any field may be empty.
struct ProjectInfo {
    std::string projectName;
    std::string projectNumber;
    std::string building;  // the building (子项) of the project
    std::string designer;
    std::string checker;
    std::string approver;

    bool operator==(const ProjectInfo&) const = default;
};

namespace projectCaption {
inline constexpr std::string_view projectName = "工程名称";
inline constexpr std::string_view projectNumber = "工程编号";
inline constexpr std::string_view building = "子项名称";
inline constexpr std::string_view designer = "设计";
inline constexpr std::string_view checker = "校对";
inline constexpr std::string_view approver = "审核";
}  // namespace projectCaption

// Each field of the project: the name a view and a file store it under, its caption on the sheet
// and in the views, and where ProjectInfo holds it.
struct ProjectField {
    std::string_view key;
    std::string_view caption;
    std::string ProjectInfo::*member;
};

inline constexpr std::array<ProjectField, 6> projectFields{{
    {"projectName", projectCaption::projectName, &ProjectInfo::projectName},
    {"projectNumber", projectCaption::projectNumber, &ProjectInfo::projectNumber},
    {"building", projectCaption::building, &ProjectInfo::building},
    {"designer", projectCaption::designer, &ProjectInfo::designer},
    {"checker", projectCaption::checker, &ProjectInfo::checker},
    {"approver", projectCaption::approver, &ProjectInfo::approver},
}};

}  // namespace tarnvik
