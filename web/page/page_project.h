#pragma once

#include "model/project.h"

#include <emscripten/val.h>

#include <string>

namespace tarnvik {

// The project as the page holds it, a text for each field; anything else counts as empty.
inline ProjectInfo projectFrom(const emscripten::val& given) {
    ProjectInfo project;
    for (const ProjectField& field : projectFields) {
        const emscripten::val value = given[std::string(field.key)];
        if (value.isString()) project.*field.member = value.as<std::string>();
    }
    return project;
}

}  // namespace tarnvik
