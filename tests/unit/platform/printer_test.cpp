// The printer: the status byte of each kind of destination, and the printing
// process, with stand-ins for `lp` and `lpstat` first on PATH that record
// their arguments and input.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "support/book_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteScript(const fs::path& p, const std::string& body) {
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::MakeTempDirectory("printer");
        ASSERT_FALSE(dir.empty());
        bin = fs::path(dir) / "bin";
        fs::create_directory(bin);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
        unsetenv("TENDRIL_PRINTER");
        unsetenv("TENDRIL_PRINTER_OPTIONS");
    }
    void TearDown() override {
        plat::PrinterEndJob();
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("TENDRIL_PRINTER");
        unsetenv("TENDRIL_PRINTER_OPTIONS");
        fs::remove_all(dir);
    }
    // A stand-in lp that writes its arguments and its input to files of its
    // own (one pair per process) in the record directory.
    void RecordingLp(const std::string& afterInput = "") {
        fs::create_directory(records());
        WriteScript(bin / "lp", "d='" + records().string() +
                                    "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.$$\"\n"
                                    "cat > \"$d/input.$$\"\n" + afterInput);
    }
    // A stand-in lpstat answering -a and -d with fixed texts.
    void Lpstat(const std::string& accepting, const std::string& defaultLine, int code = 0) {
        WriteScript(bin / "lpstat", "case \"$1\" in\n-a) printf '%s\\n' '" + accepting + "' ;;\n-d) printf '%s\\n' '" +
                                        defaultLine + "' ;;\nesac\nexit " + std::to_string(code) + "\n");
    }
    fs::path records() const { return fs::path(dir) / "records"; }
    std::vector<fs::path> Recorded(const std::string& prefix) const {
        std::vector<fs::path> found;
        if (!fs::exists(records())) return found;
        for (const auto& e : fs::directory_iterator(records()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        return found;
    }
    static bool NoChildLeft() {
        int status = 0;
        return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
    }

    std::string dir, oldPath;
    fs::path bin;
};

TEST(PrinterStatusMapping, PortStatusBitsBecomeTheBiosByte) {
    struct Case {
        uint8_t port, bios;
    } cases[] = {
        {0xD8, 0x90},  // not busy, acknowledge idle, selected, no error: ready
        {0x60, 0x28},  // busy, paper out, error: no paper
        {0x80, 0xC8},  // not busy, no acknowledge, not selected, error: no power
        {0x5F, 0x10},  // busy, selected, low bits ignored: busy
    };
    for (const Case& c : cases) EXPECT_EQ(plat::BiosStatusFromPortStatus(c.port), c.bios) << int(c.port);
}

TEST_F(PrinterTest, SettingNamesAQueueAFileOrTheDefaultQueue) {
    setenv("PATH", bin.c_str(), 1);  // no lp at all
    EXPECT_EQ(plat::PrinterSetting().kind, plat::PrinterDestination::None);
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterNotConnected);
    RecordingLp();
    EXPECT_EQ(plat::PrinterSetting().kind, plat::PrinterDestination::DefaultQueue);
    setenv("TENDRIL_PRINTER", "garden", 1);
    EXPECT_EQ(plat::PrinterSetting().kind, plat::PrinterDestination::Queue);
    EXPECT_EQ(plat::PrinterSetting().name, "garden");
    setenv("TENDRIL_PRINTER", "/dev/null", 1);
    EXPECT_EQ(plat::PrinterSetting().kind, plat::PrinterDestination::File);
}

TEST_F(PrinterTest, QueueStatusFollowsWhatTheSchedulerSays) {
    RecordingLp();
    setenv("TENDRIL_PRINTER", "garden", 1);
    Lpstat("garden accepting requests since Mon 01 Jan 2026", "system default destination: garden");
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterReady);
    Lpstat("garden not accepting requests since Mon 01 Jan 2026 -", "");
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterNotResponding);
    Lpstat("lpstat: Invalid destination name in list \"garden\".", "", 1);
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterNotConnected);
    Lpstat("lpstat: Scheduler is not running.", "", 1);
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterNotConnected);
    // Another queue's line does not count for this one.
    Lpstat("gardens accepting requests since Mon 01 Jan 2026", "");
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterNotConnected);
    // A queue name that could pass for an option is never handed on.
    setenv("TENDRIL_PRINTER", "-h", 1);
    Lpstat("-h accepting requests since Mon 01 Jan 2026", "");
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterNotConnected);
}

TEST_F(PrinterTest, DefaultQueueIsAskedForByName) {
    RecordingLp();
    Lpstat("office accepting requests since Mon 01 Jan 2026", "system default destination: office");
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterReady);
    Lpstat("office accepting requests since Mon 01 Jan 2026", "no system default destination");
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterNotConnected);
    fs::remove(bin / "lpstat");
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterNotConnected);
}

TEST_F(PrinterTest, FileStatusIsReadyWhereAFileCanBeAppendedTo) {
    struct Case {
        std::string path;
        uint8_t status;
    } cases[] = {
        {dir + "/printer.out", plat::kPrinterReady},         // made by the first job
        {dir + "/missing/printer.out", plat::kPrinterNotConnected},
        {dir + "/bin", plat::kPrinterNotResponding},         // a directory
        {"/dev/null", plat::kPrinterReady},                  // a device without a port status
    };
    for (const Case& c : cases) {
        setenv("TENDRIL_PRINTER", c.path.c_str(), 1);
        EXPECT_EQ(plat::PrinterStatus(), c.status) << c.path;
    }
    EXPECT_FALSE(fs::exists(dir + "/printer.out"));  // asking makes no file
}

TEST_F(PrinterTest, OneJobIsOneLpProcessWithExactlyTheJobsBytes) {
    RecordingLp();
    setenv("TENDRIL_PRINTER", "garden", 1);
    setenv("TENDRIL_PRINTER_OPTIONS", "raw  cpi=12", 1);
    std::string bytes;
    plat::PrinterStartJob();
    for (int i = 0; i < 2000; ++i) {
        std::string line = std::string(17, ' ') + "line " + std::to_string(i) + "\r\n";
        if (i % 100 == 0) line += "\f";
        plat::PrinterWrite(line);
        bytes += line;
    }
    plat::PrinterEndJob();
    auto args = Recorded("args.");
    auto inputs = Recorded("input.");
    ASSERT_EQ(args.size(), 1u);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(ReadAll(args[0]), "-s\n-t\nTendril\n-d\ngarden\n-o\nraw\n-o\ncpi=12\n");
    EXPECT_EQ(ReadAll(inputs[0]), bytes);
    EXPECT_TRUE(NoChildLeft());

    // The next job is the next process.
    plat::PrinterStartJob();
    plat::PrinterWrite("second");
    plat::PrinterEndJob();
    EXPECT_EQ(Recorded("input.").size(), 2u);
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(PrinterTest, AQueueGetsUtf8TextWithControlCodesAndNoEmptyLastSheet) {
    // The PC characters of a job as a text queue reads them; the printer's
    // control code, line ends and inner form feeds stay; the form feed (and
    // its line end) that closes the job would eject an empty sheet and is
    // left off. A raw queue and a file printer get the job's bytes as written.
    RecordingLp();
    setenv("TENDRIL_PRINTER", "garden", 1);
    const std::vector<std::string> writes = {"\x1b" "E", "Caf\x82 Ros\x82 \xf8 \xab\r\n", "\xfa Prune\r\n\f",
                                             "\r\n", "next\r\n", "\f\r\n"};
    std::string bytes;
    for (const std::string& w : writes) bytes += w;
    struct Case {
        const char* options;
        std::string expected;
    } cases[] = {
        {"", "\x1b" "ECaf\u00e9 Ros\u00e9 \u00b0 \u00bd\r\n\u00b7 Prune\r\n\f\r\nnext\r\n"},
        {"cpi=12", "\x1b" "ECaf\u00e9 Ros\u00e9 \u00b0 \u00bd\r\n\u00b7 Prune\r\n\f\r\nnext\r\n"},
        {"raw", bytes},
        {"document-format=application/vnd.cups-raw", bytes},
    };
    for (const Case& c : cases) {
        fs::remove_all(records());
        RecordingLp();
        setenv("TENDRIL_PRINTER_OPTIONS", c.options, 1);
        plat::PrinterStartJob();
        for (const std::string& w : writes) plat::PrinterWrite(w);
        EXPECT_TRUE(plat::PrinterEndJob()) << c.options;
        auto inputs = Recorded("input.");
        ASSERT_EQ(inputs.size(), 1u) << c.options;
        EXPECT_EQ(ReadAll(inputs[0]), c.expected) << c.options;
    }
    const std::string out = dir + "/printer.out";
    setenv("TENDRIL_PRINTER", out.c_str(), 1);
    unsetenv("TENDRIL_PRINTER_OPTIONS");
    plat::PrinterStartJob();
    for (const std::string& w : writes) plat::PrinterWrite(w);
    EXPECT_TRUE(plat::PrinterEndJob());
    EXPECT_EQ(ReadAll(out), bytes);
}

TEST_F(PrinterTest, AJobIsDoneOnlyWhenLpTookAllOfItAndSaidSo) {
    setenv("TENDRIL_PRINTER", "garden", 1);
    fs::create_directory(records());
    struct Case {
        std::string lp;
        bool done;
    } cases[] = {
        {"cat >/dev/null\nexit 0\n", true},
        {"cat >/dev/null\necho 'lp: Destination \"garden\" is not accepting jobs.' >&2\nexit 1\n", false},
        {"exit 0\n", false},           // took nothing
        {"kill -9 $$\n", false},       // killed
    };
    const std::string chunk(4096, 'x');
    for (const Case& c : cases) {
        WriteScript(bin / "lp", c.lp);
        plat::PrinterStartJob();
        for (int i = 0; i < 64; ++i) plat::PrinterWrite(chunk);  // more than a pipe holds
        EXPECT_EQ(plat::PrinterEndJob(), c.done) << c.lp;
        EXPECT_TRUE(NoChildLeft()) << c.lp;
    }
    fs::remove(bin / "lp");
    setenv("PATH", bin.c_str(), 1);
    plat::PrinterWrite("no lp at all");
    EXPECT_FALSE(plat::PrinterEndJob());
    // A job without bytes asks nothing of the queue and is done.
    plat::PrinterStartJob();
    EXPECT_TRUE(plat::PrinterEndJob());
}

TEST_F(PrinterTest, DefaultQueueJobNamesNoQueue) {
    RecordingLp();
    plat::PrinterStartJob();
    plat::PrinterWrite("x");
    plat::PrinterEndJob();
    auto args = Recorded("args.");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(ReadAll(args[0]), "-s\n-t\nTendril\n");
}

TEST_F(PrinterTest, AJobWithoutBytesStartsNoProcess) {
    RecordingLp();
    setenv("TENDRIL_PRINTER", "garden", 1);
    plat::PrinterStartJob();
    plat::PrinterEndJob();
    EXPECT_TRUE(Recorded("args.").empty());
}

TEST_F(PrinterTest, ADestinationThatDiesMidJobTakesNoMoreAndLeavesNoZombie) {
    fs::create_directory(records());
    WriteScript(bin / "lp", "head -c 100 > '" + (records() / "input").string() + "'\nexit 3\n");
    setenv("TENDRIL_PRINTER", "garden", 1);
    plat::PrinterStartJob();
    std::string chunk(4096, 'x');
    for (int i = 0; i < 1000; ++i) plat::PrinterWrite(chunk);  // 4 MB, far more than a pipe holds
    plat::PrinterEndJob();
    EXPECT_EQ(ReadAll(records() / "input").size(), 100u);
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(PrinterTest, AMissingLpLosesTheJobQuietly) {
    setenv("PATH", bin.c_str(), 1);
    setenv("TENDRIL_PRINTER", "garden", 1);
    EXPECT_EQ(plat::PrinterStatus(), plat::kPrinterNotConnected);
    plat::PrinterStartJob();
    plat::PrinterWrite("nothing takes this");
    plat::PrinterEndJob();
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(PrinterTest, AFilePrinterIsAppendedToJobAfterJob) {
    const std::string out = dir + "/printer.out";
    setenv("TENDRIL_PRINTER", out.c_str(), 1);
    plat::PrinterStartJob();
    plat::PrinterWrite("one\r\n");
    plat::PrinterEndJob();
    plat::PrinterWrite("two\r\n");  // a write outside a job starts one
    EXPECT_TRUE(plat::PrinterJobOpen());
    plat::PrinterEndJob();
    EXPECT_EQ(ReadAll(out), "one\r\ntwo\r\n");
}

TEST_F(PrinterTest, TheLpProcessGetsNoDescriptorOfOurs) {
    // A book's lock is a descriptor; a printing process that outlives the
    // program must not hold it.
    const std::string lockFile = dir + "/lock";
    int fd = ::open(lockFile.c_str(), O_CREAT | O_RDWR, 0600);  // without close-on-exec
    ASSERT_GE(fd, 0);
    fs::create_directory(records());
    WriteScript(bin / "lp", "ls /proc/$$/fd > '" + (records() / "fds").string() + "'\ncat > /dev/null\n");
    setenv("TENDRIL_PRINTER", "garden", 1);
    plat::PrinterWrite("x");
    plat::PrinterEndJob();
    ::close(fd);
    std::string fds = ReadAll(records() / "fds");
    std::istringstream in(fds);
    std::vector<std::string> list;
    for (std::string n; in >> n;) list.push_back(n);
    // The shell running the stand-in keeps its script on 10 and above.
    ASSERT_LT(fd, 10);
    for (const std::string& n : list) EXPECT_NE(n, std::to_string(fd)) << fds;
}

}  // namespace
