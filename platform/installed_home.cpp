/*
 * Finds the template installed beside the running program and brings the user's home up to it
 * before the program works with relative paths. EnterInstalledHome drives the sequence: locate the
 * template, choose the home, assemble it, then change directory. Assembly walks the template
 * recursively and copies file by file, with the configuration file last as the mark of a finished
 * home. Failures travel upwards as text, an empty string meaning success.
 */
#include "platform/installed_home.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace plat {

namespace {

// Kept in upper case, because IsBookFile compares them with the upper-cased file name.
constexpr std::array<const char*, 5> kBookFiles = {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1",
                                                   "TENDRIL.DX2", "TENDRIL.TAG"};
constexpr const char* kConfigName = "TENDRIL.CFG";

// Changes ASCII letters only, whatever the locale; other bytes pass through untouched.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The entry of dir whose name is `name` in any case, or an empty path.
fs::path FindIgnoringCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    // A directory that is missing or unreadable ends the loop at once and looks the same as one
    // without the name.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (Upper(it->path().filename().string()) == Upper(name)) return it->path();
    return {};
}

bool Holds(const fs::path& dir, const std::string& name) { return !FindIgnoringCase(dir, name).empty(); }

bool IsBookFile(const std::string& name) {
    return std::any_of(kBookFiles.begin(), kBookFiles.end(), [&](const char* b) { return Upper(name) == b; });
}

// Copies one file through a temporary name in the target directory, so that
// a file in the home is either whole or absent.
std::string CopyInto(const fs::path& from, const fs::path& toDir) {
    fs::path target = toDir / from.filename();
    // Being in the target directory keeps the rename within one directory. The prefix must match
    // the one RemoveStaleCopies looks for.
    fs::path temp = toDir / (".assembling-" + from.filename().string());
    std::error_code ec;
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        // A separate code, so that the removal cannot overwrite the error reported below.
        std::error_code ignored;
        fs::remove(temp, ignored);
        return "cannot copy " + from.filename().string() + " into " + toDir.string() + ": " + ec.message();
    }
    return "";
}

// Copies an earlier assembly left half-made when it was killed.
void RemoveStaleCopies(const fs::path& dir) {
    std::error_code ec;
    // Gathered first, so that nothing is deleted from the directory while it is being iterated.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(".assembling-", 0) == 0) stale.push_back(it->path());
    for (const fs::path& p : stale) fs::remove(p, ec);
}

std::string AssembleDirectory(const fs::path& from, const fs::path& to, bool top) {
    std::error_code ec;
    // A file where the home should be leaves nowhere to keep anything; one
    // where a directory of it should be is left alone.
    if (fs::exists(to, ec) && !fs::is_directory(to, ec))
        return top ? "cannot make " + to.string() + ": " + std::strerror(ENOTDIR) : "";
    fs::create_directories(to, ec);
    if (ec) return "cannot make " + to.string() + ": " + ec.message();
    RemoveStaleCopies(to);
    std::vector<fs::path> files, dirs;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        (it->is_directory(kind) ? dirs : files).push_back(it->path());
    }
    // Catches a failed open as well as a listing that broke off midway, before a partial list is
    // copied.
    if (ec) return "cannot read " + from.string() + ": " + ec.message();
    // Decided once, before any copying: asked again after TENDRIL.DB1 had arrived, it would be
    // true and the other four would be skipped.
    bool holdsBook = std::any_of(kBookFiles.begin(), kBookFiles.end(), [&](const char* b) { return Holds(to, b); });
    for (const fs::path& f : files) {
        std::string name = f.filename().string();
        // Left for AssembleHome to copy at the end; in a subdirectory the same name is an ordinary
        // file.
        if (top && Upper(name) == kConfigName) continue;
        if (IsBookFile(name) ? holdsBook : Holds(to, name)) continue;
        if (std::string e = CopyInto(f, to); !e.empty()) return e;
    }
    for (const fs::path& d : dirs) {
        // An existing directory is reused under its own spelling, so a template's "Maps" fills a
        // "MAPS" already there.
        fs::path target = FindIgnoringCase(to, d.filename().string());
        if (std::string e = AssembleDirectory(d, target.empty() ? to / d.filename() : target, false); !e.empty())
            return e;
    }
    return "";
}

}  // namespace

// For /opt/x/bin/prog the template is /opt/x/share/tendril/home.
std::string ShippedHomeTemplate() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    fs::path bin = exe.parent_path();
    if (bin.filename() != "bin") return "";
    fs::path shipped = bin.parent_path() / "share" / "tendril" / "home";
    return fs::is_directory(shipped, ec) ? shipped.string() : "";
}

std::string InstalledHomeDirectory() {
    // An empty variable counts as unset. This one is taken as given, even if relative, whereas
    // XDG_DATA_HOME must be absolute.
    if (const char* home = std::getenv("TENDRIL_HOME"); home && *home) return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && data[0] == '/')
        return (fs::path(data) / "tendril").string();
    const char* user = std::getenv("HOME");
    return (fs::path(user && *user ? user : ".") / ".local" / "share" / "tendril").string();
}

std::string AssembleHome(const std::string& templateDir, const std::string& home) {
    std::error_code ec;
    fs::path to(home);
    if (fs::is_directory(to, ec) && Holds(to, kConfigName)) return "";
    if (std::string e = AssembleDirectory(templateDir, to, true); !e.empty()) return e;
    fs::path config = FindIgnoringCase(templateDir, kConfigName);
    if (config.empty()) return "the shipped home in " + templateDir + " holds no " + kConfigName;
    return CopyInto(config, to);
}

bool EnterInstalledHome(std::string& error) {
    std::string shipped = ShippedHomeTemplate();
    if (shipped.empty()) return true;
    std::string home = InstalledHomeDirectory();
    // Must precede chdir, since a relative home is resolved against the starting directory both
    // times.
    error = AssembleHome(shipped, home);
    if (!error.empty()) return false;
    if (chdir(home.c_str()) != 0) {
        error = "cannot enter " + home + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace plat
