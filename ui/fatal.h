// The fatal exit when an editor text's line array cannot be reserved.
#pragma once

// Clears the screen, writes the insufficient-memory screen to the text console
// and ends the program with exit code 0.
[[noreturn]] void FatalMemoryError();
