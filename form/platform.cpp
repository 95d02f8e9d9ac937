#include "form/platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarnvik {

int platformFamilyId() {
#ifdef _WIN32
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma warning(suppress : 4996)
    GetVersionExA(&info);  // a failed query leaves the id at 0
    return static_cast<int>(info.dwPlatformId);
#else
    return 0;
#endif
}

}  // namespace tarnvik
