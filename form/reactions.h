#pragma once

#include "controls.h"

#include <QString>

namespace tarnvik {

// The window title by platform family, as the window shows it: id 1 gets the wider spacing.
inline QString windowTitleFor(int platformFamilyId) {
    return QString::fromStdString(windowTitle(platformFamilyId));
}

}  // namespace tarnvik
