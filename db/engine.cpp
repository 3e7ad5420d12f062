/*
 * Keeps the engine's shared status, its one memory reservation and the texts for error codes.
 * InitEngine clears everything before it measures and reserves memory. FailDb stores a code in
 * DbError and raises it through ReportDbError, which also serves callers that have set DbError
 * themselves and does nothing while it is 0.
 */
#include "db/engine.h"

#include <cstring>

#include "common/critical_errors.h"
#include "db/page_stack.h"
#include "platform/platform.h"

namespace db {

int16_t DbError = 0;
bool DbOk = true;
uint8_t WorkBuffer[kWorkBufferSize];
uint32_t EngineFreeMemory = 0;

namespace {

// Set once plat::Reserve has succeeded, so ResetEngine releases just what was reserved and may run
// twice, or before InitEngine.
bool engineReserved = false;

struct MessageEntry {
    int code;
    const char* text;
};

constexpr MessageEntry kMessageTable[] = {
    {1, "Invalid DOS function code"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Get Recipe Record Error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {1005, "Not enough memory for page stack"},
};

constexpr const char* kUnknownReason = "Unknown reason";

}  // namespace

void ResetEngine() {
    if (engineReserved) plat::Release(kEngineMemory);
    engineReserved = false;
    DbError = 0;
    DbOk = true;
    EngineFreeMemory = 0;
    std::memset(WorkBuffer, 0, sizeof WorkBuffer);
    // This zeroes the page slots without writing dirty pages back, so index files must be flushed
    // or closed first.
    ResetPageStack();
}

void InitEngine() {
    ResetEngine();
    EngineFreeMemory = plat::LargestFreeBlock();
    if (EngineFreeMemory < kEngineMemory || !plat::Reserve(kEngineMemory)) {
        FailDb(kDbNoMemory);
        return;
    }
    engineReserved = true;
}

const char* DbErrorMessage(int code) {
    for (const auto& entry : kMessageTable)
        if (entry.code == code) return entry.text;
    return kUnknownReason;
}

void ReportDbError() {
    if (DbError == 0) return;
    CriticalEngineError(DbError, DbErrorMessage(DbError));
}

void FailDb(int16_t code) {
    // With code 0 ReportDbError would simply return, so 0 becomes kDbDamagedFile and the call
    // still ends in a raised error.
    DbError = code != 0 ? code : static_cast<int16_t>(kDbDamagedFile);
    ReportDbError();
    CriticalEngineError(DbError, DbErrorMessage(DbError));  // not reached: ReportDbError has raised it
}

}  // namespace db
