/*
 * Matches a batch file's column headers to the building options and project fields they name, and
 * words the refusal for a header that names neither. Each lookup normalizes the header with
 * normalizedWord, then compares it with an option's English name or Chinese caption, or with a
 * project field's key or caption. The project's building field is never matched, since the label
 * column gives it. The refusal suggests the nearest option header and lists every name a header
 * may take.
 */
#include "cli/batch_header.h"

#include "cli/nearest_name.h"
#include "engine/concat.h"
#include "model/option_values.h"
#include "model/refusals.h"

#include <vector>

namespace tarnvik {
namespace {

// Every column name of either language, each option's English name before its Chinese one.
std::vector<std::string_view> optionHeaders() {
    // Each option adds two names, English then Chinese, so the list is twice as long as
    // buildingOptions().
    std::vector<std::string_view> names;
    for (const BuildingOption& option : buildingOptions())
        for (const Language language : {Language::english, Language::chinese})
            names.push_back(optionCaption(option, language));
    return names;
}

}  // namespace

const BuildingOption* optionForHeader(std::string_view header) {
    const std::string written = normalizedWord(header);
    // The sheet's building caption is tested before the options, so that header gives the label
    // option.
    if (written == projectCaption::building) return findBuildingOption(optionName::label);
    for (const BuildingOption& option : buildingOptions())
        if (written == option.name || written == optionCaption(option, Language::chinese))
            return &option;
    return nullptr;
}

const ProjectField* projectFieldForHeader(std::string_view header) {
    const std::string written = normalizedWord(header);
    // A field's key is normalized like the header, but its caption is compared as it is stored.
    for (const ProjectField& field : projectFields)
        if (field.member != &ProjectInfo::building &&
            (written == normalizedWord(field.key) || written == field.caption))
            return &field;
    return nullptr;
}

std::string unknownHeaderMessage(std::string_view header) {
    std::vector<std::string_view> english, chinese;
    for (const BuildingOption& option : buildingOptions()) {
        english.push_back(option.name);
        chinese.push_back(optionCaption(option, Language::chinese));
    }
    for (const ProjectField& field : projectFields) {
        if (field.member == &ProjectInfo::building) continue;  // the label's
        english.push_back(field.key);
        chinese.push_back(field.caption);
    }
    const std::string_view closest =
        nearestName(normalizedWord(header), optionHeaders(), Nearness::any);
    return concat({refusal::unknownColumn.text, "“", header, "”，是否应为“", closest,
                   "”？可用的列名：", joined(english), "；或窗口中的名称：", joined(chinese)});
}

}  // namespace tarnvik
