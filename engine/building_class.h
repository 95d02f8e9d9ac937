#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarnvik {

// The building classes of Combo1, in the order shown.
inline constexpr std::array<std::string_view, 4> buildingClassNames{
    "医院、疗养院、幼儿园",
    "住宅、集体宿舍、招待所、旅馆",
    "办公楼、教学楼、工业企业生活间",
    "公共食堂、影剧院、体育场、其它公共场所(按座位记)",
};

// A total of this many persons or more is refused when a building class is chosen.
inline constexpr double totalPersonsLimit = 2000;

bool isTotalPersonsRefused(std::string_view totalPersonsText);

// The share α of all persons that use the sanitary fixtures, by the class's name as Combo1 shows
// it: all of them for the first class; a name that is none of the first three is a public venue.
double buildingClassShare(std::string_view className);

// The persons who actually use the sanitary fixtures: the whole total for the first class (its text
// copied unchanged), a share of it for the others. Any index but 0, 1 and 2 counts as a public
// venue.
std::string deriveActualUsers(int buildingClassIndex, std::string_view totalPersonsText);

}  // namespace tarnvik
