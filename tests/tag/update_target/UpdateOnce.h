#pragma once

// How tag_update_target ends.
enum TUpdateOnceExit : int {
    UpdateBadArguments = 1,
    UpdateOtherError = 2,
    UpdateNoEvent = 10,   // UpdateFile returned without OnUpdate
    UpdateEvent = 11,     // OnUpdate fired
    UpdateOpenError = 12, // EFOpenError
};
