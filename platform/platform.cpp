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

namespace {

DosDateTime FromTm(const std::tm& t) {
    DosDateTime d;
    d.year = t.tm_year + 1900;
    d.month = t.tm_mon + 1;
    d.day = t.tm_mday;
    d.dayOfWeek = t.tm_wday;
    d.hour = t.tm_hour;
    d.minute = t.tm_min;
    d.second = t.tm_sec;
    return d;
}

}  // namespace

DosDateTime HostDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FromTm(local);
}

DosDateTime HostUtcDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return FromTm(utc);
}

void ResetMemoryAccount() {
    budget = kDefaultBudget;
    reserved = 0;
}

}  // namespace plat
