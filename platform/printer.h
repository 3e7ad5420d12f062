// The printer (LPT1 and its BIOS status) on a modern system.
//
// The environment setting TENDRIL_PRINTER names where print jobs go:
//   a value starting with "/" or "."   a file or device, appended to
//   any other value                    a print queue of the CUPS printing
//                                      service; each job is piped into one
//                                      `lp -d QUEUE` process
//   not set or empty                   the default CUPS queue when `lp` is
//                                      installed, otherwise no printer
// TENDRIL_PRINTER_OPTIONS may hold `lp` options for the queue, blank
// separated, each given to `lp` as one "-o" option (for example "raw").
//
// A queue takes its jobs as text in UTF-8, the PC characters (code page 437)
// as their Unicode characters, control characters (line ends, form feeds,
// the printer's own codes) unchanged; a job there ends with its last page,
// without the line ends that would start an empty sheet after a final form
// feed. With the option "raw" (or a raw document format) and for a file or
// device the job's bytes go out unchanged.
//
// No shell is ever involved: `lp` and `lpstat` are started directly with an
// argument list. A job's bytes go to the destination the moment they are
// written; errors while a job is written are not reported (a destination that
// goes away simply takes no more), and a printing process never outlives the
// program as a zombie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// BIOS status bytes (interrupt 17h, function 02h) the program tells apart.
constexpr uint8_t kPrinterReady = 0x90;          // selected, not busy
constexpr uint8_t kPrinterNotConnected = 0x30;   // nothing set up or found
constexpr uint8_t kPrinterOutOfPaper = 0x28;
constexpr uint8_t kPrinterPowerOff = 0xC8;
constexpr uint8_t kPrinterNotResponding = 0x08;  // I/O error: there, but refuses

struct PrinterDestination {
    enum Kind { None, DefaultQueue, Queue, File } kind = None;
    std::string name;   // queue name or host path
};

// The destination the setting names now (read at every call).
PrinterDestination PrinterSetting();

// The status byte of the destination: 90h when it can take a job (the
// scheduler answers and the queue exists and accepts jobs, or the file can be
// opened for appending), 30h when nothing is set up or found, 28h or C8h where
// a device reports no paper or no power, 08h for one that refuses.
uint8_t PrinterStatus();

// The BIOS status byte of a parallel port status register, as the Linux lp
// driver reports it (LPGETSTATUS): the BIOS inverts the acknowledge and the
// error bits and keeps the five upper bits.
uint8_t BiosStatusFromPortStatus(uint8_t portStatus);

// One print job: bytes written between the start and the end go to the
// destination as one job (for a queue, one `lp` process). Writing outside a
// job starts one. PrinterEndJob is false when a queue did not take the job:
// `lp` could not be started, ended before it had all of it, or reported a
// failure. What a file or device does not take is not reported.
void PrinterStartJob();
void PrinterWrite(const std::string& bytes);
bool PrinterEndJob();
bool PrinterJobOpen();

// The argument list of the `lp` process for a destination (tests).
std::vector<std::string> LpArguments(const PrinterDestination& destination);

// Whether jobs to the destination go out as UTF-8 text (a queue not asked
// to take raw jobs).
bool PrinterTakesText(const PrinterDestination& destination);

}  // namespace plat
