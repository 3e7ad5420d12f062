// Clean screen-layer records for a test or a fuzz target: the UI hooks, the
// configuration (with a silent beeper), the screen, mouse and dialog state,
// and the video set up on the installed backend.
#pragma once

#include "common/config.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace testing_support {

inline void ResetUiRecords() {
    ResetUiHooks();
    Config = ConfigRecord{};
    Config.BeeperTone = 0;
    ResetScreenState();
    ResetMouse();
    ResetDialogs();
    InitVideo();
}

}  // namespace testing_support
