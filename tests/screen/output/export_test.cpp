// Soft Copy: the name checks, Append and Replace, both layouts line for line,
// the stop and write-error paths, and the dialog on screen.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "output/export.h"
#include "output_fixture.h"
#include "platform/dosfs.h"
#include "ui/keys.h"

using namespace output_testing;

namespace {

namespace fs = std::filesystem;

// Runs exports against a real temporary directory that stands for drive C: and compares the
// resulting files byte for byte with lists of expected lines. The export calls do not return until
// the job is over, so a test queues all its keys with term->Char first, then calls WritePlantsFile
// for the writing alone or SoftCopy for the whole dialog. Afterwards it reads the host file, the
// recorded screens and StrayFiles. A key too few or too many would answer the wrong box, so the
// queued keys follow the order of the boxes.
class ExportTest : public OutputTest {
protected:
    // The pause is cleared after the base set-up. The tests that press a stop key set it to 500
    // themselves, which gives the key a known moment to arrive.
    void SetUp() override {
        OutputTest::SetUp();
        ResultPause = 0;
    }
    // Binary mode keeps CR LF as given. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before an export looks at it.
    void WriteHost(const std::string& name, const std::string& text) {
        std::ofstream(HostFile(name), std::ios::binary) << text;
    }
    std::string ReadHost(const std::string& name) const { return ReadHostFile(HostFile(name)); }
    // Lines as the export file holds them: each ended by CR LF.
    static std::string FileLines(const std::vector<std::string>& lines) {
        // The last line gets its CR LF too, and an empty list gives an empty string.
        std::string out;
        for (const std::string& l : lines) out += l + "\r\n";
        return out;
    }
    // Nothing but the files the test made, the book's and the lock: no
    // temporary file left behind.
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> stray;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            // rfind with position 0 is a test for the prefix. The lock shares that prefix and has
            // to be let through by name.
            if (n.rfind(".tendril-", 0) == 0 && n != ".tendril-lock") stray.push_back(n);
        }
        return stray;
    }
    // Types a name into the emptied name field and accepts it.
    void EnterName(const std::string& name) {
        // The field opens with the last name used, so without Ctrl-Y the typed letters would not
        // stand alone in it.
        term->Char(Key::CtrlY, 100);
        for (char c : name) term->Char(c, 10);
        term->Char(Key::Enter, 10);
    }
    std::vector<std::string> StandardOf(const std::string& name) const {
        // The rule of 55 asterisks closes a plant's block rather than parting two plants, so it is
        // expected after the last plant as well.
        return Join({TextlessBody(name), {"", std::string(55, '*'), ""}});
    }
};

TEST_F(ExportTest, NameChecks) {
    fs::create_directory(HostFile("SUB"));
    // A directory whose name has a point gets no .TXT added, so the check meets the directory
    // itself and not a new file beside it.
    fs::create_directory(HostFile("SUB.D"));
    ASSERT_EQ(::mkfifo(HostFile("PIPE.TXT").c_str(), 0600), 0);
    // The name is changed even when it is refused: "my file" fails and still comes back as "MY
    // FILE.TXT". Length is judged on what was typed: 12 characters without a point pass although
    // .TXT makes them 16, while "ABCDEFGHI.TXT" fails with its 13.
    struct Case {
        std::string typed;
        bool passes;
        std::string after;  // the name as changed in place
    } cases[] = {
        {"tendril", true, "TENDRIL.TXT"},
        {"c:\\sub\\notes.doc", true, "C:\\SUB\\NOTES.DOC"},
        {"ABCDEFGH.TXT", true, "ABCDEFGH.TXT"},        // 8.3
        {"ABCDEFGHIJKL", true, "ABCDEFGHIJKL.TXT"},    // 12 without a point
        {"ABCDEFGHIJKLM", false, "ABCDEFGHIJKLM.TXT"},  // 13 characters
        {"ABCDEFGHI.TXT", false, "ABCDEFGHI.TXT"},     // the point as tenth character
        {"ABCDEFGHI.T", false, "ABCDEFGHI.T"},
        {"my file", false, "MY FILE.TXT"},
        {"C:\\NOSUCH\\X.TXT", false, "C:\\NOSUCH\\X.TXT"},  // no such directory
        {"Q:\\X.TXT", false, "Q:\\X.TXT"},                 // a drive Tendril does not know
        {"C:\\SUB.D", false, "C:\\SUB.D"},                 // a directory
        {"C:\\SUB\\", false, "C:\\SUB\\.TXT"},                 // no file name
        {"PIPE.TXT", false, "PIPE.TXT"},                   // not a file
        {"con", false, "CON.TXT"},                         // a DOS device
        {"lpt1.txt", false, "LPT1.TXT"},
        {"/tmp/x.txt", false, "/TMP/X.TXT"},              // C:\\TMP, not the host's
        {"c:/sub/x.txt", true, "C:/SUB/X.TXT"},           // "/" parts a path, as in DOS
        {"..\\..\\up.txt", true, "..\\..\\UP.TXT"},      // ".." stops at the drive's root
        {"nul", false, "NUL.TXT"},
    };
    for (const Case& c : cases) {
        // A copy, because CheckExportName writes the completed name back into its argument.
        std::string name = c.typed;
        EXPECT_EQ(CheckExportName(name), c.passes) << c.typed;
        EXPECT_EQ(name, c.after) << c.typed;
    }
    // A name that passes leaves no file behind; an existing one is kept.
    EXPECT_FALSE(fs::exists(HostFile("TENDRIL.TXT")));
    EXPECT_FALSE(fs::exists(HostFile("SUB/NOTES.DOC")));
    // HostFile("../UP.TXT") lies one level above the directory that plays drive C:, where a path
    // that climbed past the root would end up.
    EXPECT_FALSE(fs::exists(HostFile("../UP.TXT")) || fs::exists(HostFile("SUB/X.TXT")));
    // Both spellings are looked for, since the check turns the name to upper case.
    EXPECT_FALSE(fs::exists("/tmp/X.TXT") || fs::exists("/tmp/x.txt"));
    EXPECT_TRUE(fs::is_fifo(HostFile("PIPE.TXT")));
    WriteHost("KEEP.TXT", "kept");
    std::string keep = "keep.txt";
    EXPECT_TRUE(CheckExportName(keep));
    // Checking a name must not empty a file that is already there, because the user may still
    // choose Append or press Esc.
    EXPECT_EQ(ReadHost("KEEP.TXT"), "kept");
}

TEST_F(ExportTest, StandardLayoutLineForLine) {
    // A plant with both texts, categories 1 and 3, and control characters in
    // its fields and text, which are written as they are stored.
    Add("Ro\x0cse", {"Loves sun.", "Esc \x1b[2J here"}, {"Jan: prune"}, {"Shrubs", "", "Roses"});
    // Added after the rose but expected before it: the export of all plants goes by name, not by
    // order of entry.
    Add("Aster");
    // Answers the closing notice. The key is queued beforehand because WritePlantsFile waits for
    // it before returning.
    term->Char(' ', 1000);
    WritePlantsFile("C:\\OUT.TXT", false, 1);
    // The empty second category takes no line, so "roses" follows "shrubs" directly.
    std::vector<std::string> rose = Join({FieldLines("Ro\x0cse"),
                                          {"   Category : shrubs          ", "              roses           ", "",
                                           "Work Task ", "", Pad("Jan: prune", 47)}});
    // A short Work Task is written as the view page shows it: the months
    // after its last line keep their labels.
    for (const char* m : {"Feb:", "Mar:", "Apr:", "May:", "Jun:", "Jul:", "Aug:", "Sep:", "Oct:", "Nov:", "Dec:"})
        rose.push_back(Pad(m, 47));
    for (const std::string& l : std::vector<std::string>{"", "", "Reference ", "", Pad("Loves sun.", 47),
                                                         Pad("Esc \x1b[2J here", 47), "", "", std::string(55, '*'), ""})
        rose.push_back(l);
    EXPECT_EQ(ReadHost("OUT.TXT"), FileLines(Join({StandardOf("Aster"), rose})));
    EXPECT_TRUE(ShownAnywhere("Writing to file complete"));
}

TEST_F(ExportTest, TaggedLayoutLineForLine) {
    // This option switches WritePlantsFile from the standard layout to the tagged one; the call
    // itself stays the same.
    StartOptions.Export = true;
    Add("Rose", {}, {"Jan: prune", "Feb:"}, {"Shrubs", "Roses"});
    Add("Bare");
    term->Char(' ', 100);
    WritePlantsFile("C:\\OUT.TXT", false, 1);
    // The tags <1>, <2> and <3> stand before the fields, the Work Task and the Reference, and are
    // written even with nothing under them. The empty line after Bare's zone is its category line,
    // where Rose has "shrubs:roses:".
    std::vector<std::string> expected = {"<1>", Pad("Bare", 50), Pad("A plant called Bare", 50), Pad("5-9", 20), "",
                                         "<2>", "<3>", "",
                                         "<1>", Pad("Rose", 50), Pad("A plant called Rose", 50), Pad("5-9", 20),
                                         "shrubs:roses:", "<2>", Pad("Jan: prune", 47), Pad("Feb:", 47)};
    for (const char* m : {"Mar:", "Apr:", "May:", "Jun:", "Jul:", "Aug:", "Sep:", "Oct:", "Nov:", "Dec:"})
        expected.push_back(Pad(m, 47));
    expected.push_back("<3>");
    expected.push_back("");
    EXPECT_EQ(ReadHost("OUT.TXT"), FileLines(expected));
}

TEST_F(ExportTest, TagListNumbersAreEntryNumbers) {
    int32_t a = Add("Aster");
    Add("Birch");
    int32_t c = Add("Crocus");
    // Tagged against the alphabet, so the expected order, Crocus then Aster, can come only from
    // the Tag List.
    TagPlant(c, "Crocus");
    TagPlant(a, "Aster");
    term->Char(' ', 1000);
    WritePlantsFile("C:\\OUT.TXT", false, 2);
    EXPECT_EQ(ReadHost("OUT.TXT"), FileLines(Join({StandardOf("Crocus"), StandardOf("Aster")})));
    // Aster is the first plant of the book but the second tagged, so a 2 beside its name shows
    // that the count follows the list entries.
    const ui_testing::Snapshot* second = FindShown(12, 33, "  2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ui_testing::ScreenRowText(second->screen, 14, 14, 18), "Aster");
}

TEST_F(ExportTest, ANameEndingInIcsWritesTheCalendarOfTheSelectedPlants) {
    int32_t a = Add("Aster", {}, {"Jan: Order seed"});
    Add("Birch", {}, {"Mar: Prune"});
    // A bare "Apr:" makes no event, and the indented line belongs to September. Crocus therefore
    // gives one event, Aster one, and the untagged Birch none, which makes the two counted below.
    int32_t c = Add("Crocus", {}, {"Apr:", "Sep: Plant corms", "     5 cm deep"});
    TagPlant(c, "Crocus");
    TagPlant(a, "Aster");
    term->Char(' ', 1000);
    WritePlantsFile("C:\\GARDEN.ICS", false, 2);
    const std::string ics = ReadHost("GARDEN.ICS");
    // "BEGIN:VCALENDAR" has 15 characters and CR LF makes 17; the END line is two shorter, hence
    // 15.
    EXPECT_EQ(ics.substr(0, 17), "BEGIN:VCALENDAR\r\n");
    EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
    EXPECT_EQ(CountOf(ics, "BEGIN:VEVENT\r\n"), 2u);
    // The backslash and n are two literal characters in the file, the way iCalendar writes a line
    // break inside a value. The continuation line has lost its leading blanks.
    EXPECT_EQ(CountOf(ics, "SUMMARY:Crocus: Plant corms\r\nDESCRIPTION:5 cm deep\\nZone: 5-9\r\n"), 1u);
    EXPECT_EQ(CountOf(ics, "SUMMARY:Aster: Order seed\r\n"), 1u);
    EXPECT_EQ(CountOf(ics, "Birch"), 0u);
    EXPECT_TRUE(ShownAnywhere("Writing to file complete"));
}

TEST_F(ExportTest, AStoppedCalendarIsAWholeCalendarOfThePlantsWritten) {
    ResultPause = 500;
    for (const char* name : {"Aster", "Birch", "Crocus"}) Add(name, {}, {"Mar: Feed"});
    // With a pause of 500 for one plant, the second plant's wait runs from 500 to 1000, and 700
    // falls inside it. Birch still counts as written, hence two events.
    term->Char('x', 700);    // during the second plant's wait
    term->Char('N', 10);     // do not continue
    // The long delay keeps this key out of the plants' waits, where it would count as another
    // stop.
    term->Char(' ', 60000);  // the notice
    WritePlantsFile("C:\\GARDEN.ICS", false, 1);
    const std::string ics = ReadHost("GARDEN.ICS");
    EXPECT_EQ(CountOf(ics, "BEGIN:VEVENT\r\n"), 2u);
    EXPECT_EQ(CountOf(ics, "Crocus"), 0u);
    // The closing line must be written after a stop too, or calendar programs would be given a
    // cut-off file.
    EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
    EXPECT_TRUE(ShownAnywhere("Aborting Softcopy request"));
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(ExportTest, AppendAddsAfterTheOldContentAndReplaceTakesItsPlace) {
    Add("Aster");
    WriteHost("OLD.TXT", "old line\r\n");
    // Append: the letter A, Enter; then All Plants.
    EnterName("old");
    term->Char('a', 100);
    term->Char(Key::Enter, 10);
    // Enter takes the choice the plant set box opens with, All Plants.
    term->Char(Key::Enter, 100);
    term->Char(' ', 1000);
    SoftCopy();
    EXPECT_TRUE(ShownAnywhere("File name already exist"));
    EXPECT_EQ(ReadHost("OLD.TXT"), "old line\r\n" + FileLines(StandardOf("Aster")));
    // The name is remembered in its completed form, which the second half of the test relies on
    // when it accepts the field unchanged.
    EXPECT_EQ(DefaultExportName, "OLD.TXT");

    // Replace (the field starts with the last name used).
    term->Char(Key::Enter, 100);
    term->Char('r', 100);
    term->Char(Key::Enter, 10);
    term->Char(Key::Enter, 100);
    term->Char(' ', 1000);
    SoftCopy();
    // One copy of Aster: neither the old line nor the block appended by the first run survives.
    EXPECT_EQ(ReadHost("OLD.TXT"), FileLines(StandardOf("Aster")));
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(ExportTest, EscAnywhereWritesNothing) {
    Add("Aster");
    WriteHost("OLD.TXT", "old line\r\n");
    // In the name field.
    term->Char('x', 100);
    // Each of the three rounds queues just the keys its own SoftCopy uses up; a key left over
    // would answer a box of the next round. No closing notice appears, so none is answered.
    term->Char(Key::Esc, 10);
    SoftCopy();
    // In the Append/Replace box.
    EnterName("old");
    term->Char(Key::Esc, 100);
    SoftCopy();
    // In the plant set box.
    EnterName("new");
    term->Char(Key::Esc, 100);
    SoftCopy();
    EXPECT_EQ(ReadHost("OLD.TXT"), "old line\r\n");
    // This name had passed the check before Esc was pressed, so the check must not leave an empty
    // file behind.
    EXPECT_FALSE(fs::exists(HostFile("NEW.TXT")));
    EXPECT_FALSE(fs::exists(HostFile("TENDRIL.TXT")));
    EXPECT_FALSE(ShownAnywhere("Plants written"));
}

TEST_F(ExportTest, ABadNameShowsMessageTwentyFourAndCanBeTypedAgain) {
    Add("Aster");
    EnterName("bad name");
    term->Char(' ', 100);  // the message
    // The refused name is back in the field at this point, and the Ctrl-Y in EnterName clears it.
    EnterName("good");
    term->Char(Key::Enter, 100);
    term->Char(' ', 1000);
    SoftCopy();
    EXPECT_TRUE(ShownAnywhere("Invalid file name or path name"));
    // The field draws blanks as character 0xFA, so the blank in "BAD NAME.TXT" is searched for as
    // that byte. The escape ends before N, which is no hex digit.
    const ui_testing::Snapshot* shown = FindShown(7, 12, "BAD\xFANAME.TXT");
    EXPECT_NE(shown, nullptr) << "the name comes back upper-cased, with its extension";
    EXPECT_EQ(ReadHost("GOOD.TXT"), FileLines(StandardOf("Aster")));
}

TEST_F(ExportTest, TheDialogOnScreenAndItsOkButton) {
    Mouse.MousePresent = true;
    Add("Aster");
    // Column 40 of row 9 lies within "[ OK ]", which fills columns 37 to 42. No name is typed, so
    // the button accepts the default.
    term->Click(40, 9, 50);
    term->Char(Key::Enter, 100);
    term->Char(' ', 1000);
    SoftCopy();
    const ui_testing::Snapshot* dialog = FindShown(5, 10, " ASCII File Name ");
    ASSERT_NE(dialog, nullptr);
    // Columns 11 to 40 are 30 cells: a blank, the 14 characters of the name, and 15 fill
    // characters.
    EXPECT_EQ(ui_testing::ScreenRowText(dialog->screen, 7, 11, 40),
              " C:\\TENDRIL.TXT" + std::string(15, '\xFA'));
    EXPECT_EQ(ui_testing::ScreenRowText(dialog->screen, 9, 37, 42), "[ OK ]");
    EXPECT_EQ(ReadHost("TENDRIL.TXT"), FileLines(StandardOf("Aster")));
}

TEST_F(ExportTest, AStopKeepsTheLinesWrittenSoFar) {
    ResultPause = 500;
    Add("Aster");
    Add("Birch");
    Add("Crocus");
    WriteHost("OUT.TXT", "old line\r\n");
    // Later than the 700 of the calendar test, because a plant in the text layout has more than
    // one wait: at 500 each, 1200 is still within the second plant.
    term->Char('x', 1200);   // during the second plant's waits
    term->Char('N', 10);     // do not continue
    term->Char(' ', 60000);  // the notice
    WritePlantsFile("C:\\OUT.TXT", false, 1);
    // A stop by the user counts as a finished, shorter export: the old content is replaced by the
    // two whole plants. A write error, tested below, discards the new text instead.
    EXPECT_EQ(ReadHost("OUT.TXT"), FileLines(Join({StandardOf("Aster"), StandardOf("Birch")})));
    EXPECT_TRUE(ShownAnywhere("Aborting Softcopy request"));
    EXPECT_FALSE(ShownAnywhere("Writing to file complete"));
    EXPECT_TRUE(StrayFiles().empty());
}

// Writes fail past a file size limit (EFBIG, reported as a full disk), as on
// a disk that fills up during the export.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process. When it is ignored, the write fails with EFBIG and
        // the export can report the error.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = old_;
        // Lowering just the soft limit lets the destructor raise it again; an ordinary process
        // could not raise a lowered hard limit.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        // The handler comes back after the limit, so no write can meet the default action while
        // the low limit still holds.
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    struct rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(ExportTest, AFullDiskLeavesAReplacedFileAsItWas) {
    // A textless plant takes 292 bytes in the standard layout, so twenty need 5840 and the limit
    // of 2000 is passed within the seventh.
    for (int i = 0; i < 20; ++i) Add("Plant " + std::to_string(i));
    WriteHost("OUT.TXT", "old line\r\n");
    term->Char(' ', 1000);  // the message
    term->Char(' ', 1000);  // the notice
    {
        // The limit applies to the whole process, so the block ends it before the checks, which
        // may write output of their own.
        FileSizeLimit limit(2000);
        WritePlantsFile("C:\\OUT.TXT", false, 1);
    }
    EXPECT_TRUE(ShownAnywhere("Insufficient disk space"));
    EXPECT_TRUE(ShownAnywhere("Aborting Softcopy request"));
    EXPECT_EQ(ReadHost("OUT.TXT"), "old line\r\n");
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(ExportTest, AFullDiskCutsAnAppendedFileBackToItsOldContent) {
    for (int i = 0; i < 20; ++i) Add("Plant " + std::to_string(i));
    WriteHost("OUT.TXT", "old line\r\n");
    term->Char(' ', 1000);
    term->Char(' ', 1000);
    {
        FileSizeLimit limit(2000);
        // With true the export writes into the existing file itself, so after the failure it has
        // to cut the file back to its first 10 bytes.
        WritePlantsFile("C:\\OUT.TXT", true, 1);
    }
    EXPECT_TRUE(ShownAnywhere("Insufficient disk space"));
    EXPECT_TRUE(ShownAnywhere("Aborting Softcopy request"));
    EXPECT_EQ(ReadHost("OUT.TXT"), "old line\r\n");
}

TEST_F(ExportTest, AFileThatMayNotBeWrittenIsNotTouched) {
    Add("Aster");
    WriteHost("OUT.TXT", "old line\r\n");
    // Putting a new file in place of an old one needs rights on the directory, not on the file, so
    // the export has to respect the file's own mode by itself.
    fs::permissions(HostFile("OUT.TXT"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The outcome is returned rather than checked inside, because a failed expectation in the
    // forked child would not reach the parent; the exit status carries it over.
    auto run = [&] {
        term->Char(' ', 1000);
        WritePlantsFile("C:\\OUT.TXT", false, 1);
        return ShownAnywhere("Aborting Softcopy request") && !ShownAnywhere("Plants written");
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(run());
    } else {
        // File modes do not stop the superuser: the export runs in a child
        // process as an ordinary user, which the mode does stop.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, since a process that has given up its superuser id may no
            // longer change it. _exit leaves without running destructors or exit handlers, so the
            // child does not tear down the fixture the parent still uses.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
            ::_exit(run() ? 0 : 1);
        }
        int status = 0;
        // The parent waits here so that the file checks below see the child's finished work.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the exporting child ended by a signal";
        ASSERT_NE(WEXITSTATUS(status), 100) << "cannot become an ordinary user";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the export did not abort";
    }
    EXPECT_EQ(ReadHost("OUT.TXT"), "old line\r\n");
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(ExportTest, AReplacedLinkKeepsPointingAtItsFile) {
    Add("Aster");
    WriteHost("REAL.TXT", "old line\r\n");
    fs::create_symlink(HostFile("REAL.TXT"), HostFile("LINK.TXT"));
    term->Char(' ', 1000);
    WritePlantsFile("C:\\LINK.TXT", false, 1);
    // Renaming a new file over the link would turn it into a plain file and leave REAL.TXT with
    // the old line; this check and the next together rule that out.
    EXPECT_TRUE(fs::is_symlink(HostFile("LINK.TXT")));
    EXPECT_EQ(ReadHost("REAL.TXT"), FileLines(StandardOf("Aster")));
}

}  // namespace

namespace {

TEST_F(ExportTest, AReplacementLeftByACrashIsClearedAfterADayOnly) {
    Add("Aster");
    WriteHost(".tendril-part-OLD123", "left by a crash");
    WriteHost(".tendril-part-NEW123", "still being written");
    const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(48);
    // Set after the file is written, as writing would bring the time back to now. At 48 hours it
    // is past the one-day limit, while the other file is seconds old.
    fs::last_write_time(HostFile(".tendril-part-OLD123"), twoDaysAgo);
    term->Char(' ', 1000);
    WritePlantsFile("C:\\OUT.TXT", false, 1);
    EXPECT_FALSE(fs::exists(HostFile(".tendril-part-OLD123")));
    // A fresh file may belong to an export still running elsewhere, so it must stay. StrayFiles is
    // not used here because it would list this one.
    EXPECT_TRUE(fs::exists(HostFile(".tendril-part-NEW123")));
    EXPECT_EQ(ReadHost("OUT.TXT"), FileLines(StandardOf("Aster")));
}

}  // namespace
