// The installed backend, the screen memory and the memory account.
#include "platform/platform.h"

#include <cstdlib>
#include <ctime>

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

DosDateTime HostDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DosDateTime d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.dayOfWeek = local.tm_wday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    return d;
}

void ResetMemoryAccount() {
    budget = kDefaultBudget;
    reserved = 0;
}

}  // namespace plat
