#pragma once

namespace tarnvik {

// The operating system's platform family: 1 for the Windows 95, 98 and Me family, 2 for the
// Windows NT family, 0 where the query fails or the system has no such notion.
int platformFamilyId();

}  // namespace tarnvik
