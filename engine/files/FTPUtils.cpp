#include "engine/files/FTPUtils.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

#include "platform/format/Format.h"

// ---- URLs -------------------------------------------------------------------

namespace {

// Caps on the decoded parts, checked in Split; a longer part is refused with a sentence naming the
// cap.
constexpr size_t kMaxHost = 255, kMaxUser = 127, kMaxPassword = 127, kMaxPath = 2047;

// Value of one hexadecimal digit in either case, or -1, which lets Decode tell a "%" that starts
// no escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns %XX into its byte; a "%" not followed by two hexadecimal digits stays.
std::string Decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // i + 2 < size requires both digits to exist: for "a%4" at i = 1, 3 < 3 fails, so "%" and
        // "4" are copied as they are.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the two digits just used; the loop's ++i moves past the second.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool CarriesLineBreak(const std::string& text)
{
    // The explicit length 3 keeps the NUL in the set; the literal alone would end at the NUL and
    // search only CR and LF.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Removes "." and ".." segments the way URL canonicalisation does.
std::string RemoveDotSegments(const std::string& path)
{
    std::string input = path, output;
    while (!input.empty()) {
        if (input.rfind("../", 0) == 0)
            input.erase(0, 3);
        else if (input.rfind("./", 0) == 0)
            input.erase(0, 2);
        else if (input.rfind("/./", 0) == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.rfind("/../", 0) == 0 || input == "/..") {
            // Drops the last output segment with its leading "/": "/a/b/../c" gives "/a/c", and a
            // ".." at the top leaves the output empty.
            input = input == "/.." ? "/" : input.substr(3);
            size_t cut = output.rfind('/');
            output.erase(cut == std::string::npos ? 0 : cut);
        } else if (input == "." || input == "..")
            input.clear();
        else {
            // A segment is copied with its leading "/" up to the next "/", so each pass of the
            // loop moves one segment.
            size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    // Every byte up to the blank counts as space, so control characters go too; bytes above 0x7F
    // stay.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

struct SplitURL {
    std::string user, password, host, path;
    int port = 0;
};

// Stores the reason only when the caller asked for one, and returns false so each refusal is a
// single return.
bool Refuse(std::string* Why, std::string Reason)
{
    if (Why)
        *Why = std::move(Reason);
    return false;
}

bool Split(const std::string& url, SplitURL& out, std::string* why)
{
    size_t schemeEnd = url.find("://");
    std::string scheme = AsciiLowerCase(url.substr(0, schemeEnd));
    if (scheme == "ftp")
        out.port = 21;
    else if (scheme == "http")
        out.port = 80;
    else if (scheme == "https")
        out.port = 443;
    else
        return Refuse(why, "Only ftp:// and http:// addresses can be opened, not " + scheme + "://.");

    std::string rest = url.substr(schemeEnd + 3);
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, authorityEnd);
    std::string rawPath = authorityEnd == std::string::npos ? "" : rest.substr(authorityEnd);
    if (!rawPath.empty() && rawPath[0] != '/')
        rawPath.insert(0, "/");

    // The last "@" ends the user information, so a password may itself hold "@".
    std::string hostPort = authority;
    size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        std::string userInfo = authority.substr(0, at);
        hostPort = authority.substr(at + 1);
        // The first ":" splits user from password, so a user name can hold ":" only as %3A, while
        // the password may hold it plainly.
        size_t colon = userInfo.find(':');
        out.user = Decode(userInfo.substr(0, colon));
        if (colon != std::string::npos)
            out.password = Decode(userInfo.substr(colon + 1));
    }

    std::string portText;
    // A bracketed host is an IPv6 literal and is not decoded: "[::1]:2121" gives host "::1" and
    // port text "2121".
    if (!hostPort.empty() && hostPort[0] == '[') {
        size_t close = hostPort.find(']');
        if (close == std::string::npos)
            return Refuse(why, "The IPv6 address has no closing \"]\".");
        out.host = hostPort.substr(1, close - 1);
        std::string after = hostPort.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':')
                return Refuse(why, "Only a port may follow the IPv6 address, after a \":\".");
            portText = after.substr(1);
        }
    } else {
        size_t colon = hostPort.find(':');
        // Two colons without brackets cannot be told apart from a host followed by a port, so they
        // are refused.
        if (colon != std::string::npos && hostPort.find(':', colon + 1) != std::string::npos)
            return Refuse(why, "An IPv6 address must stand in brackets: [address]:port.");
        out.host = Decode(hostPort.substr(0, colon));
        if (colon != std::string::npos)
            portText = hostPort.substr(colon + 1);
    }
    if (!portText.empty()) { // "host:" keeps the scheme's port
        // The length and digit tests run before std::stoi, so a long digit run cannot overflow
        // int; "65536" passes them and is stopped by the range test.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos
            || std::stoi(portText) < 1 || std::stoi(portText) > 65535)
            return Refuse(why, "The port must be a number from 1 to 65535, not \"" + portText + "\".");
        out.port = std::stoi(portText);
    }
    if (out.host.empty())
        return Refuse(why, "The address names no host.");
    if (out.host.size() > kMaxHost)
        return Refuse(why, "The host name is too long: at most " + std::to_string(kMaxHost) + " characters.");
    for (char c : out.host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\' || c == '@')
            return Refuse(why, "The host name cannot contain blanks, control characters, \"/\", \"\\\" or \"@\".");

    // Decoding comes before dot removal, so "%2E%2E" is treated as ".." and resolved as well.
    out.path = RemoveDotSegments(Decode(rawPath));
    if (out.user.size() > kMaxUser)
        return Refuse(why, "The user name is too long: at most " + std::to_string(kMaxUser) + " characters.");
    if (out.password.size() > kMaxPassword)
        return Refuse(why, "The password is too long: at most " + std::to_string(kMaxPassword) + " characters.");
    if (out.path.size() > kMaxPath)
        return Refuse(why, "The folder and file name are too long: at most " + std::to_string(kMaxPath)
                               + " characters, this address has " + std::to_string(out.path.size()) + ".");
    // Whatever is split out ends up in a command line or a request line.
    if (CarriesLineBreak(out.user) || CarriesLineBreak(out.password) || CarriesLineBreak(out.path))
        return Refuse(why, "The address cannot carry a line break or a NUL character (%0D, %0A, %00).");
    return true;
}

} // namespace

bool ParseURL(const std::string& URL, const std::string& DefaultPassword, std::string& User, std::string& Password,
              std::string& Host, int& Port, std::string& Path, std::string& FileName, std::string* Why)
{
    // Cleared first, so a success leaves no reason from an earlier call.
    if (Why)
        Why->clear();
    std::string url = Trimmed(URL);
    if (url.find("://") == std::string::npos)
        url = "ftp://" + url;

    SplitURL parts;
    // On failure every output is reset, so a caller never sees parts of a refused address.
    if (!Split(url, parts, Why)) {
        User.clear();
        Password.clear();
        Host.clear();
        Path.clear();
        FileName.clear();
        Port = 21;
        return false;
    }
    User = parts.user;
    Password = parts.password;
    Host = parts.host;
    Port = parts.port;
    Path = parts.path;

    // An empty user, whether absent or written as ":pw@host", switches to anonymous login and
    // replaces any password given in the URL.
    if (User.empty()) {
        User = "anonymous";
        Password = DefaultPassword;
    }
    if (Path == "//")
        Path = "/";
    if (Path.size() == 1 && url.back() != Path[0])
        Path.clear();
    // Cuts after the last "/": "/pub/a.txt" gives Path "/pub/" and FileName "a.txt"; an empty Path
    // gives an empty FileName.
    size_t slash = Path.rfind('/');
    if (slash != std::string::npos) {
        FileName = Path.substr(slash + 1);
        Path.erase(slash + 1);
    } else {
        FileName.clear();
    }
    return true;
}

std::string EncodeURLPath(const std::string& path)
{
    // Letters, digits and these characters stay; every other byte, "%" included, becomes %XX in
    // upper case, so a space gives "%20" and "%" gives "%25".
    static const char* kKeep = "-._~!$&'()*+,;=:@/?";
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        unsigned char b = static_cast<unsigned char>(c);
        bool alnum = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
        if (alnum || (b != 0 && std::string_view(kKeep).find(c) != std::string_view::npos)) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// ---- masks, link names, folders ----------------------------------------------

namespace {

// The length of the UTF-8 character that starts at Text[At] (1 for a stray byte).
size_t CharacterLength(const std::string& Text, size_t At)
{
    // Counts the continuation bytes (10xxxxxx) after At, so an ASCII or stray byte gives 1 and a
    // two-byte "é" gives 2.
    size_t end = At + 1;
    while (end < Text.size() && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80)
        ++end;
    return end - At;
}

} // namespace

bool MatchesMask(const std::string& LowerName, const std::string& Mask)
{
    // Shell wildcards: "*" any run of characters, "?" one character. A failed
    // match after a "*" lets that "*" take one more character and tries again.
    const std::string mask = AsciiLowerCase(Mask);
    // starMask is the last "*" seen and starName where its run began. A mismatch rewinds the mask
    // to just past that "*" and the name to one character later. "a*c" against "abc": "a" matches,
    // "*" is noted at n = 1, "b" fails against "c", the star takes "b", then "c" matches.
    size_t n = 0, m = 0;
    size_t starMask = std::string::npos, starName = 0;
    while (n < LowerName.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && mask[m] == '?') {
            // "?" takes a whole UTF-8 character, while a literal mask character is compared one
            // byte at a time.
            n += CharacterLength(LowerName, n);
            ++m;
        } else if (m < mask.size() && mask[m] == LowerName[n]) {
            ++n;
            ++m;
        } else if (starMask != std::string::npos) {
            m = starMask + 1;
            starName += CharacterLength(LowerName, starName);
            n = starName;
        } else {
            return false;
        }
    }
    // Trailing "*"s match an empty run, so "abc*" matches "abc"; any other leftover mask character
    // means the name ran out first.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool MatchesMaskList(const std::string& Name, const std::vector<std::string>& Masks)
{
    if (Masks.empty())
        return true;
    // "*.*" is checked before MatchesMask, so it also accepts a name with no "." that the mask
    // itself would refuse.
    for (const std::string& mask : Masks)
        if (mask == "*.*")
            return true;
    std::string lower = AsciiLowerCase(Name);
    for (const std::string& mask : Masks)
        if (MatchesMask(lower, mask))
            return true;
    return false;
}

bool MatchesMaskList(const std::string& Name, const std::vector<std::string>* Masks)
{
    // A null list counts as no filter and accepts every name.
    return !Masks || MatchesMaskList(Name, *Masks);
}

std::string AsciiLowerCase(std::string Text)
{
    for (char& c : Text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return Text;
}

std::string FileExtension(const std::string& Name, const char* Separators)
{
    const size_t dot = Name.rfind('.');
    // Separators are searched only from the dot on, so "a.b/c" has no extension while "dir/a.txt"
    // gives ".txt"; ".profile" is its own extension.
    if (dot == std::string::npos || Name.find_first_of(Separators, dot) != std::string::npos)
        return {};
    return Name.substr(dot);
}

std::string LastPathComponent(const std::string& Path)
{
    const size_t slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string LinkName(const std::string& Name)
{
    // Splits at the first " -> ", so "l -> a -> b" gives the name "l" and the target "a -> b".
    size_t arrow = Name.find(" -> ");
    return arrow == std::string::npos ? Name : Name.substr(0, arrow);
}

std::string LinkTarget(const std::string& Name)
{
    size_t arrow = Name.find(" -> ");
    return arrow == std::string::npos ? std::string() : Name.substr(arrow + 4);
}

bool StripLastFolder(std::string& Path)
{
    if (Path.size() < 2)
        return false;
    // The separator is whatever the path ends with, and the search starts before it. "/pub/files/"
    // finds the "/" at 4 and keeps "/pub/"; "pub/" has no earlier separator and becomes empty.
    char separator = Path.back();
    size_t previous = Path.rfind(separator, Path.size() - 2);
    if (previous == std::string::npos)
        Path.clear();
    else
        Path.erase(previous + 1);
    return true;
}

// ---- numbers -------------------------------------------------------------------

std::string FormatThousands(const std::string& Digits)
{
    std::string separator = platform::ThousandSeparator();
    std::string out = Digits;
    // Right to left, so each offset into Digits still points at the same digit in out.
    for (size_t group = 3; group <= 12; group += 3) {
        // "1234567" gets "," before index 4, then index 1, giving "1,234,567"; digits past the
        // fifteenth get no more separators.
        if (Digits.size() <= group)
            break;
        out.insert(Digits.size() - group, separator);
    }
    return out;
}

std::string FormatByteSize(std::int64_t Size, bool ShowStatusSizeInBytes)
{
    // Binary units, each step dividing by 1024; %.3g keeps three significant digits, so 1536 bytes
    // reads "1.5KB".
    constexpr double KB = 1024.0, MB = 1048576.0, GB = 1073741824.0, TB = 1024.0 * 1073741824.0;
    // 1 is the only singular; 0 and negative sizes fall into the bytes branch.
    if (Size == 1)
        return Format("1 %s", "Byte");
    if (Size < 1024 || ShowStatusSizeInBytes)
        return Format("%.0n %s", static_cast<double>(Size), "Bytes");
    double size = static_cast<double>(Size);
    if (size < MB)
        return Format("%.3g%s", size / KB, "KB");
    if (size < GB)
        return Format("%.3g%s", size / MB, "MB");
    if (size < TB)
        return Format("%.3g%s", size / GB, "GB");
    return Format("%.3g%s", size / TB, "TB");
}

// ---- stored passwords -------------------------------------------------------

namespace {
constexpr char kMarker = static_cast<char>(0xBA);
// Chosen so that a legacy value can never begin with the marker: 0xBA xor 0xA7 is a
// control character, which no password holds.
std::atomic<std::uint8_t> scrambleKey{0xA7};
} // namespace

std::uint8_t PasswordScrambleKey()
{
    return scrambleKey.load();
}
void SetPasswordScrambleKey(std::uint8_t key)
{
    scrambleKey.store(key);
}

std::string ScramblePassword(const std::string& Plain)
{
    // An empty password stays empty and gets no marker, so UnscramblePassword returns it empty
    // too.
    if (Plain.empty())
        return std::string();
    static const char* kHex = "0123456789ABCDEF";
    std::uint8_t key = PasswordScrambleKey();
    std::string out(1, kMarker);
    for (char c : Plain) {
        // Each byte becomes two hex digits, so the stored text is 1 + 2 × the password's length.
        std::uint8_t v = static_cast<std::uint8_t>(c) ^ key;
        out += kHex[v >> 4];
        out += kHex[v & 15];
    }
    return out;
}

std::string UnscramblePassword(const std::string& Stored)
{
    if (Stored.empty())
        return std::string();
    std::uint8_t key = PasswordScrambleKey();
    std::string out;
    // A leading marker selects the hex form; any other text is the older form, each byte xored
    // with the key alone.
    if (Stored[0] == kMarker) {
        auto index = [](char c) {
            const char* kHex = "0123456789ABCDEF";
            for (int i = 0; i < 16; ++i)
                if (kHex[i] == c)
                    return i;
            return -1; // not in the list
        };
        // Digit pairs are read from index 1; an odd trailing digit is ignored.
        for (size_t i = 1; i + 1 < Stored.size(); i += 2) {
            int value = (16 * index(Stored[i]) + index(Stored[i + 1])) & 0xFF;
            out += static_cast<char>(static_cast<std::uint8_t>(value) ^ key);
        }
        return out;
    }
    for (char c : Stored)
        out += static_cast<char>(static_cast<std::uint8_t>(c) ^ key);
    return out;
}

// ---- temporary files ----------------------------------------------------------

namespace {

std::string SystemTempPath()
{
    std::error_code error;
    std::string path = std::filesystem::temp_directory_path(error).string();
    // Falls back to "/tmp" when the library reports an error or gives an empty path.
    if (error || path.empty())
        path = "/tmp";
    if (path.back() != '/')
        path += '/';
    return path;
}

// Deletes the listed files when the program ends.
struct TempFileList {
    std::vector<std::string> files;
    // Runs with the other statics at program end and deletes whatever is still listed.
    ~TempFileList() { DeleteTempFiles(); }
};

TempFileList& TheTempFiles()
{
    static TempFileList list;
    return list;
}

} // namespace

const std::string& TempPath()
{
    // Computed on first use and kept, so later changes to $TMPDIR are not seen.
    static const std::string path = SystemTempPath();
    return path;
}

std::vector<std::string>& TempFiles()
{
    return TheTempFiles().files;
}

void DeleteTempFiles()
{
    std::vector<std::string>& files = TheTempFiles().files;
    // Walks the newest first, then empties the list, so a second call, as at exit, finds nothing
    // left to delete.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        ::unlink(it->c_str()); // failures are left alone
    files.clear();
}
