/*
 * Turns the argument list into switch records and then into the settings for two startup passes.
 * It plans the downloads and uploads those settings ask for, and builds the usage and help texts.
 * TokenizeSwitches is the single reader: ReadFirstPass and ReadSecondPass each run it over the
 * same arguments and pick the letters they need, so both see the same values. The planning
 * functions take a TSecondPass and the resolved local folder. PlanUploads also opens each local
 * file to read its size and modification time, and reports what it leaves out through an optional
 * failure list.
 */
#include "ui/model/CommandLineSwitches.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

std::string trim(const std::string& s)
{
    // Spaces, tabs and line breaks are cut from both ends; an all-blank string becomes empty.
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool takesValue(char letter)
{
    // These letters carry a value; any other letter, 'x' and 'd' among them, stands alone. The
    // list is lower case except 'C', matching how TokenizeSwitches folds case.
    switch (letter) {
    case 'i':
    case 'n':
    case 'c':
    case 'C':
    case 'u':
    case 'p':
    case 'a':
    case 'l':
    case 'h':
    case 'r':
    case 's':
        return true;
    default:
        return false;
    }
}

std::vector<std::string> splitNames(const std::string& value)
{
    std::vector<std::string> names;
    size_t start = 0;
    // The <= lets a trailing ";" produce a last empty segment, which is then skipped. "a;;b;"
    // yields "a" and "b", and an empty value yields no names.
    while (start <= value.size()) {
        size_t end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        if (end > start)
            names.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string withSlash(std::string folder)
{
    // An empty folder stays empty rather than becoming "/".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Days since 1899-12-30 in local time, the date form the transfer items keep.
double toDateTime(time_t t)
{
    // localtime_r splits the time into local fields, and timegm reads those fields back as if they
    // were UTC. asUtc is therefore the local wall-clock time in seconds since 1970.
    struct tm local {};
    localtime_r(&t, &local);
    const time_t asUtc = timegm(&local);
    // Dividing by the 86400 seconds of a day gives days since 1970-01-01. Adding 25569 moves day 0
    // back to 1899-12-30.
    return static_cast<double>(asUtc) / 86400.0 + 25569.0;
}

} // namespace

bool IsUsageSwitch(const std::string& Argument)
{
    const std::string a = trim(Argument);
    return a.rfind("/?", 0) == 0 || a.rfind("-?", 0) == 0 || a == "--help";
}

std::vector<TCommandSwitch> TokenizeSwitches(const std::vector<std::string>& Arguments)
{
    std::vector<TCommandSwitch> switches;
    for (size_t i = 0; i < Arguments.size(); ++i) {
        const std::string arg = trim(Arguments[i]);
        // Arguments shorter than two characters, or not starting with "/" or "-", are skipped
        // whole.
        if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-'))
            continue;
        // "--help" is checked here because its second character is '-', which the letter test
        // below would drop. The whole argument is kept as Value for ReadFirstPass.
        if (arg == "--help" || arg[1] == '?') {
            switches.push_back({'?', arg});
            continue;
        }
        // "--version" gets 'V', which no single-letter switch can produce, since every letter but
        // 'C' is lower-cased.
        if (arg == "--version") {
            switches.push_back({'V', {}});
            continue;
        }
        // "-h" alone is what a user types for help. After other switches it is the
        // host folder switch: as the last argument it gets an empty value, as any
        // switch there does, and the run goes on.
        if (arg.size() == 2 && (arg[1] == 'h' || arg[1] == 'H') && Arguments.size() == 1) {
            switches.push_back({'?', arg});
            continue;
        }
        // A non-letter second character, as in "--verbose" or "-5", makes the argument be ignored.
        if (!std::isalpha(static_cast<unsigned char>(arg[1])))
            continue;
        TCommandSwitch sw;
        // Case is folded, so "/U" and "/u" are the same switch, but "C" keeps its own letter apart
        // from "c".
        sw.Letter = arg[1] == 'C' ? 'C' : static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
        if (takesValue(sw.Letter)) {
            if (arg.size() == 2) {
                // A bare two-character switch consumes the next argument by advancing i, so that
                // value is never read as a switch. As the last argument, its value stays empty.
                if (i + 1 < Arguments.size())
                    sw.Value = trim(Arguments[++i]);
            } else {
                // The value is joined to the letter: "-h/pub" gives "/pub".
                sw.Value = trim(arg.substr(2));
            }
        }
        switches.push_back(std::move(sw));
    }
    return switches;
}

TFirstPass ReadFirstPass(const std::vector<std::string>& Arguments)
{
    TFirstPass pass;
    for (const TCommandSwitch& sw : TokenizeSwitches(Arguments)) {
        switch (sw.Letter) {
        case '?':
            pass.ShowUsage = true;
            // Value is the whole argument. "-?" and "/?" have '?' second and also ask for the
            // window, while "--help" and a lone "-h" only print.
            pass.UsageWindow = sw.Value.size() >= 2 && sw.Value[1] == '?';
            return pass; // the rest of the command line is not looked at
        case 'V':
            pass.ShowVersion = true;
            return pass;
        case 'i':
            // A later "/i" or "/n" replaces an earlier one.
            pass.SettingsFile = sw.Value;
            break;
        case 'n':
            pass.SitesFile = sw.Value;
            break;
        // Every "/d" counts, so an even number of them leaves the log as it was.
        case 'd':
            ++pass.DebugToggles;
            break;
        default:
            break;
        }
    }
    return pass;
}

TSecondPass ReadSecondPass(const std::vector<std::string>& Arguments, const std::optional<std::string>& EnvPassword)
{
    TSecondPass pass;
    for (const TCommandSwitch& sw : TokenizeSwitches(Arguments)) {
        switch (sw.Letter) {
        case 'c': {
            pass.Host = sw.Value;
            pass.HostGiven = true;
            // Each "/c" starts again from port 21 and no problem, so only the last "/c" decides.
            pass.Port = 21;
            pass.HostProblem.clear();
            // A URL would be read as a host with a port after its scheme.
            if (sw.Value.find("://") != std::string::npos) {
                pass.HostProblem =
                    "-c takes a host and an optional port (HOST[:PORT]), not the address \"" + sw.Value + "\"";
                break;
            }
            // "host:port"; an IPv6 address stands in brackets before its port
            // ("[::1]:2121"), or alone without them ("::1").
            size_t colon = sw.Value.find(':');
            // For a bracketed host, the host is what lies between the brackets, and a port is
            // looked for only right after "]". "[::1]:2121" gives host "::1" and a colon at index
            // 5.
            if (!sw.Value.empty() && sw.Value[0] == '[' && sw.Value.find(']') != std::string::npos) {
                const size_t close = sw.Value.find(']');
                pass.Host = sw.Value.substr(1, close - 1);
                colon = close + 1 < sw.Value.size() && sw.Value[close + 1] == ':' ? close + 1 : std::string::npos;
                // Text after "]" that does not start with ":", as in "[::1]x", is reported as a
                // problem.
                if (colon == std::string::npos && close + 1 < sw.Value.size())
                    pass.HostProblem =
                        "only a port may follow the IPv6 address in -c, after a \":\": \"" + sw.Value + "\"";
            } else if (colon != std::string::npos && sw.Value.find(':', colon + 1) != std::string::npos) {
                // Two or more colons without brackets mean a bare IPv6 address, so no port is
                // taken and Host stays the whole value.
                colon = std::string::npos;
            } else if (colon != std::string::npos) {
                pass.Host = sw.Value.substr(0, colon);
            }
            // "host:" keeps port 21, as an address with an empty port does.
            if (colon != std::string::npos && colon + 1 < sw.Value.size()) {
                const std::string port = sw.Value.substr(colon + 1);
                int value = 0;
                // from_chars must consume the whole port text, and the value must lie in 1..65535.
                // "2121" sets Port, while "80x", "-1" and "99999" leave 21 and set HostProblem.
                const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
                if (ec == std::errc() && end == port.data() + port.size() && value > 0 && value <= 65535)
                    pass.Port = value;
                else
                    pass.HostProblem = "the port in -c must be a number from 1 to 65535, not \"" + port + "\"";
            }
            break;
        }
        case 'u':
            pass.UserName = sw.Value;
            break;
        case 'p':
            pass.Password = sw.Value;
            pass.PasswordGiven = true;
            break;
        case 'a':
            pass.Account = sw.Value;
            break;
        case 'l':
            pass.LocalFolder = sw.Value;
            break;
        case 'h':
            pass.HostFolder = sw.Value;
            break;
        case 'r':
            pass.Receive = splitNames(sw.Value);
            break;
        case 's':
            pass.Send = splitNames(sw.Value);
            break;
        case 'x':
            pass.ExitWhenDone = true;
            break;
        case 'd':
            pass.ShowPin = true;
            break;
        default:
            break; // "/C", "/i", "/n", "/?" and unknown letters
        }
    }
    // The environment password is used only when no "/p" appeared, even an empty one.
    if (!pass.PasswordGiven && EnvPassword) {
        pass.Password = *EnvPassword;
        pass.PasswordGiven = true;
    }
    return pass;
}

bool HasWildcards(const std::vector<std::string>& Names)
{
    return std::any_of(Names.begin(), Names.end(),
                       [](const std::string& n) { return n.find_first_of("*?") != std::string::npos; });
}

const char* const NamesAFolderReason = "it names a folder, not a file";

std::vector<TPlannedDownload> PlanDownloads(const TSecondPass& Pass, const std::string& LocalFolder,
                                            std::vector<TRunFailure>* NoFile)
{
    std::vector<TPlannedDownload> plans;
    const std::string hostFolder = withSlash(Pass.HostFolder);
    for (const std::string& name : Pass.Receive) {
        // The split is at the last "/": "sub/a.txt" gives folder "sub/" and name "a.txt".
        const auto slash = name.rfind('/');
        const std::string folderPart = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
        const std::string filePart = slash == std::string::npos ? name : name.substr(slash + 1);
        // An empty name also ends here, before name.front() is read.
        if (filePart.empty()) {
            if (NoFile)
                NoFile->push_back({name, NamesAFolderReason});
            continue;
        }
        TPlannedDownload plan;
        // An absolute name keeps its own folder, and a relative one goes under the host folder.
        // Host folder "/pub" with "sub/a.txt" gives "/pub/sub/".
        plan.SourceFolder = name.front() == '/' ? folderPart : hostFolder + folderPart;
        plan.SourceName = filePart;
        // An empty local folder becomes "/".
        plan.DestFolder = withSlash(LocalFolder.empty() ? std::string("/") : LocalFolder);
        plans.push_back(std::move(plan));
    }
    return plans;
}

std::vector<TRunFailure> TakeNamesWithFolders(std::vector<std::string>& Names)
{
    std::vector<TRunFailure> taken;
    std::vector<std::string> kept;
    for (std::string& name : Names) {
        // Kept names stay in their order, and Names keeps only them.
        if (name.find('/') == std::string::npos)
            kept.push_back(std::move(name));
        else
            taken.push_back({std::move(name), "with * or ? in -r, every name is looked for in the host folder only, "
                                              "and this one names another folder: give that folder with -h"});
    }
    Names = std::move(kept);
    return taken;
}

std::vector<TPlannedUpload> PlanUploads(const TSecondPass& Pass, const std::string& LocalFolder,
                                        std::vector<TRunFailure>* Unreadable)
{
    std::vector<TPlannedUpload> plans;
    for (const std::string& path : Pass.Send) {
        const auto slash = path.rfind('/');
        TPlannedUpload plan;
        // A bare name is read from LocalFolder. A path keeps its own folder, so a relative one
        // like "docs/a.txt" is opened relative to the process's working directory.
        plan.SourceFolder = slash == std::string::npos ? withSlash(LocalFolder) : path.substr(0, slash + 1);
        plan.SourceName = slash == std::string::npos ? path : path.substr(slash + 1);
        plan.DestFolder = withSlash(Pass.HostFolder);
        if (plan.SourceName.empty()) {
            if (Unreadable)
                Unreadable->push_back({path, NamesAFolderReason});
            continue;
        }
        const std::string full = plan.SourceFolder + plan.SourceName;
        const auto leftOut = [&](const std::string& Why) {
            if (Unreadable)
                Unreadable->push_back({full, Why});
        };
        // With O_NONBLOCK, opening a FIFO for reading returns at once instead of waiting for a
        // writer. fstat on the same descriptor then checks the type of the file actually opened.
        const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            leftOut(std::strerror(errno));
            continue;
        }
        struct stat st {};
        // Folders, FIFOs and devices fail S_ISREG and are left out with "it is not a file".
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        if (!regular) {
            leftOut("it is not a file");
            continue;
        }
        // st was filled by fstat before close, and regular being true means that fstat succeeded.
        plan.Size = st.st_size;
        plan.Date = toDateTime(st.st_mtime);
        plans.push_back(std::move(plan));
    }
    return plans;
}

std::string HelpText()
{
    static const char* const more[] = {
        "",
        "--help      - Print this list and end",
        "--version   - Print the version and end",
        "-REGSERVER  - Let the session bus start this program for automation clients",
        "-UNREGSERVER - Undo -REGSERVER",
        "-AUTOMATION - Serve one automation client over the session bus, without a window",
        "",
        "OSTRAND_PASSWORD - the password when -p is not given (the process list shows -p to every local user)",
    };
    // The usage text comes first, unchanged, and each extra line is appended after a "\n".
    std::string text = UsageText();
    for (const char* line : more)
        text += std::string("\n") + line;
    return text;
}

std::string UsageText()
{
    static const char* const lines[] = {
        "Drovane [/c Host[:port]]",
        "        [/u User name]",
        "        [/p Password]",
        "        [/a Account]",
        "        [/l [drive:][folder]]",
        "        [/h [folder]]",
        "        [/r [folder][filename][;[folder][filename]...]]",
        "        [/s [drive:][folder][filename][;[drive:][folder][filename]...]]",
        "        [/d]",
        "        [/x]",
        "        [/i [drive:][folder][filename]",
        "        [/n [drive:][folder][filename]",
        "",
        "/c - Host name or IP address",
        "/u - User name",
        "/p - Password",
        "/a - Account",
        "/l - Local folder",
        "/h - Host folder",
        "/r - Files to receive",
        "/s - Files to send",
        "/d - Activate Debug mode (Debug.txt will be created)",
        "/x - Exit when done transferring",
        "/i - Path to settings (.ini) file",
        "/n - Path to sites listing (.ini) file",
        "",
        "\"/\" can be replaced with \"-\"",
    };
    std::string text;
    // Lines are joined with "\n", and there is no newline at the end.
    for (size_t i = 0; i < std::size(lines); ++i) {
        if (i)
            text += '\n';
        text += lines[i];
    }
    return text;
}

} // namespace ui
