#pragma once
// Routines several subsystems share: splitting ftp:// and http:// URLs, ASCII case,
// extensions and last components of names, matching file names against the panes'
// masks, link names of listings, stepping a remote folder up, digit grouping and size
// texts, the stored password form, and the temporary files deleted at exit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/StringList.h"

// Splits URL into its parts. A text without "://" is taken as ftp://. Escape
// sequences (%XX) are decoded in every part. The port is the URL's, else the
// scheme's default (ftp 21, http 80, https 443). Without a user name, User becomes
// "anonymous" and Password becomes DefaultPassword. Path is the folder part ending in
// "/" and FileName the text after the last "/" ("" for a URL ending in "/"; a URL
// naming only a host has an empty Path).
// Returns false (User, Password, Host, Path, FileName empty and Port 21) for a URL
// that cannot be split: an unknown scheme, no host, a bad port, an over-long part, or
// a part that would carry a CR, LF or NUL into a command or request; Why (when given)
// then says which, in a sentence for the user.
bool ParseURL(const std::string& URL, const std::string& DefaultPassword, std::string& User, std::string& Password,
              std::string& Host, int& Port, std::string& Path, std::string& FileName, std::string* Why = nullptr);

// Percent-encodes what may not stand in an HTTP request target as it is (blanks,
// control and non-ASCII bytes, "%" and a few others); "/" and the usual URL
// punctuation stay. For building a request line from ParseURL's decoded Path+FileName.
std::string EncodeURLPath(const std::string& path);

// True when Name matches one of the masks, when the list is missing or empty, or
// when it holds "*.*" (every file, with or without a "."). Masks are shell
// wildcards compared without regard to ASCII case: "*" any run of characters,
// "?" one character; "[" and "]" stand for themselves.
bool MatchesMaskList(const std::string& Name, const std::vector<std::string>* Masks);
bool MatchesMaskList(const std::string& Name, const std::vector<std::string>& Masks);
template <class TObject, template <class> class TStorage>
bool MatchesMaskList(const std::string& Name, const platform::TStringListOf<TObject, TStorage>* Masks)
{
    std::vector<std::string> masks;
    if (Masks)
        for (int i = 0; i < Masks->Count(); ++i)
            masks.push_back(Masks->Strings(i));
    return MatchesMaskList(Name, masks);
}
// One mask (any case) against a name already in lower case.
bool MatchesMask(const std::string& LowerName, const std::string& Mask);

// Text with its ASCII capitals made small; other bytes stay, so the result does not
// depend on the locale.
std::string AsciiLowerCase(std::string Text);

// The extension of a file name: the text from its last "." on, empty when it has
// no "." or when one of Separators follows that "." ("dir.txt/file" has none).
std::string FileExtension(const std::string& Name, const char* Separators = "/\\:");

// The text after the last "/" of Path (all of Path when it has none).
std::string LastPathComponent(const std::string& Path);

// A listing name "name -> target": the part before / after the first " -> ".
std::string LinkName(const std::string& Name);
std::string LinkTarget(const std::string& Name);

// Path ends with its separator ("/pub/files/"); steps it up one folder ("/pub/").
// False (unchanged) for a path shorter than two characters.
bool StripLastFolder(std::string& Path);

// Inserts the locale's thousands separator (platform::ThousandSeparator()) before the
// last 3, 6, 9 and 12 digits.
std::string FormatThousands(const std::string& Digits);

// The size text of the panes' status bar: "1 Byte", "1,023 Bytes", "1.5KB", "1MB"...
// With ShowStatusSizeInBytes every size but 1 reads in bytes.
std::string FormatByteSize(std::int64_t Size, bool ShowStatusSizeInBytes);

// The stored form of a password: the marker byte 0xBA and two upper-case hexadecimal
// digits per byte of (byte xor key). Older files hold the bytes xor key without the
// marker; UnscramblePassword reads both.
std::string ScramblePassword(const std::string& Plain);
std::string UnscramblePassword(const std::string& Stored);
// The one-byte key; a setting with a built-in default (files written with another key
// read back only with that key).
std::uint8_t PasswordScrambleKey();
void SetPasswordScrambleKey(std::uint8_t key);

// The system's temporary folder ($TMPDIR or /tmp) with a trailing "/".
const std::string& TempPath();

// Full paths of temporary files (local copies of remote files opened for viewing);
// each is deleted by DeleteTempFiles, which also runs when the program ends.
// Used from the user-interface thread.
std::vector<std::string>& TempFiles();
void DeleteTempFiles();
