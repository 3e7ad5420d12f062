// The installed backend, the screen memory and the memory account.
#include "platform/platform.h"

#include <cstdlib>

namespace plat {

Cell ScreenMemory[kRows][kColumns];

namespace {
Backend* installed = nullptr;
// Generous by default: the program's reservations are well below this.
constexpr uint32_t kDefaultBudget = 8u * 1024u * 1024u;
uint32_t budget = kDefaultBudget;
uint32_t reserved = 0;
}  // namespace

Backend& Current() {
    if (!installed) std::abort();  // a backend is installed before any service is used
    return *installed;
}

void Install(Backend* backend) { installed = backend; }

uint32_t LargestFreeBlock() { return reserved >= budget ? 0 : budget - reserved; }

bool Reserve(uint32_t bytes) {
    if (bytes > LargestFreeBlock()) return false;
    reserved += bytes;
    return true;
}

void Release(uint32_t bytes) { reserved = bytes > reserved ? 0 : reserved - bytes; }

void SetMemoryBudget(uint32_t bytes) { budget = bytes; }

void ResetMemoryAccount() {
    budget = kDefaultBudget;
    reserved = 0;
}

}  // namespace plat
