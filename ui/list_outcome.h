// What the screens show for the answer of a Tag List or Search List
// operation: nothing when it was done, a short beep for a plant already
// tagged or not tagged, the numbered message for a full list.
#pragma once

#include "book/plant_lists.h"

void ShowListOutcome(ListOutcome outcome);
