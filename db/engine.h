// The database engine's shared state: its status (DbError, DbOk), its work
// buffer, its start-up with the memory check, and the critical error screen.
#pragma once

#include <cstdint>
#include <string>

namespace db {

// Engine status codes beyond the system's own result codes (1 to 204).
enum DbCode : int16_t {
    kDbReadFailed = 100,
    kDbWriteFailed = 101,
    kDbRecordTooLarge = 1000,
    kDbRecordTooSmall = 1001,
    kDbKeyTooLong = 1002,
    kDbRecordSizeMismatch = 1003,
    kDbPageSizeMismatch = 1004,
    kDbNoMemory = 1005,
    kDbDamagedFile = 1006,  // a value read from a file is out of its range
};

constexpr int kWorkBufferSize = 2728;
constexpr uint32_t kEngineMemory = 68248;  // page stack, page map and work buffer
constexpr int kMaxFileName = 66;

extern int16_t DbError;
extern bool DbOk;
extern uint8_t WorkBuffer[kWorkBufferSize];
extern uint32_t EngineFreeMemory;  // free memory measured by InitEngine

// Reserves the page stack (ending the program when memory is short) and
// empties it. Called once at start-up, before any file is opened.
void InitEngine();
// Back to the state before InitEngine, memory released: for tests.
void ResetEngine();

// The message the critical error screen shows for a status code.
const char* DbErrorMessage(int code);
// When DbError is not 0: raises it as a CriticalError (the screen loop shows
// the critical error screen and ends the program).
void ReportDbError();
// Sets DbError and reports it: the engine's way of failing.
[[noreturn]] void FailDb(int16_t code);

}  // namespace db
