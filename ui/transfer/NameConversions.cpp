/*
 * Converts names in one direction or the other. Uploads take the local file's last component,
 * optionally its short form, then apply the Spaces and Case rules. Downloads take only the server
 * name's last component and apply the SpacesDown and CaseDown rules. LocalDownloadName checks the
 * name both before and after conversion. Rules outside their listed values leave the name as it
 * is.
 */
#include "ui/transfer/NameConversions.h"

#include "engine/files/FTPUtils.h"
#include "ui/transfer/LocalNames.h"

namespace ui {

namespace {

char AsciiLower(char c)
{
    // Only ASCII letters change, so the bytes of multi-byte UTF-8 characters are never altered.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Spaces rule: 1 removes every Target, 2 replaces each by Replacement, else keeps them.
std::string ConvertCharacter(const std::string& Name, char Target, int Rule, const std::string& Replacement)
{
    if (Rule != 1 && Rule != 2)
        return Name;
    std::string out;
    out.reserve(Name.size());
    // With Rule 2, Replacement may be longer than one character or empty, so the result can grow
    // or shrink.
    for (char c : Name) {
        if (c != Target)
            out += c;
        else if (Rule == 2)
            out += Replacement;
    }
    return out;
}

// Case rule: 1 lower, 2 upper, 3 lower then each word's first letter upper.
std::string ConvertCase(std::string Name, int Rule)
{
    switch (Rule) {
    case 1:
        for (char& c : Name)
            c = AsciiLower(c);
        break;
    case 2:
        for (char& c : Name)
            c = AsciiUpper(c);
        break;
    // Only a space starts a new word, and the test looks at the already converted character:
    // "hELLO wORLD" gives "Hello World", while "a-b" gives "A-b".
    case 3: {
        bool wordStart = true;
        for (char& c : Name) {
            c = wordStart ? AsciiUpper(c) : AsciiLower(c);
            wordStart = c == ' ';
        }
        break;
    }
    default:
        break;
    }
    return Name;
}

// The last component of a local path ("/home/u/dir/" gives "dir").
std::string LocalFileName(std::string LocalPath)
{
    // Stopping at size 1 keeps a lone "/" rather than emptying it.
    while (LocalPath.size() > 1 && LocalPath.back() == '/')
        LocalPath.pop_back();
    return LastPathComponent(LocalPath);
}

} // namespace

std::string ConvertUploadName(const std::string& LocalPath, const TConversionOptions& Options,
                              const TShortPathQuery& ShortPath)
{
    std::string name = LocalFileName(LocalPath);
    char special = ' ';
    // When a short name is used, the character the Spaces rule acts on becomes "~" rather than a
    // blank.
    if (Options.UseShortName && ShortPath) {
        // Without a short form the file's own name is sent, converted as usual.
        const std::string shortName = LocalFileName(ShortPath(LocalPath));
        if (!shortName.empty()) {
            name = shortName;
            special = '~';
        }
    }
    // An empty Char falls back to "_", so rule 2 still leaves a mark where each character was.
    const std::string replacement = Options.Char.empty() ? std::string("_") : Options.Char;
    name = ConvertCharacter(name, special, Options.Spaces, replacement);
    return ConvertCase(name, Options.Case);
}

std::string ConvertDownloadName(const std::string& Name, const TConversionOptions& Options)
{
    // With SpacesDown 2 and the default CharDown, "my_file.txt" becomes "my file.txt".
    const std::string replacement = Options.CharDown.empty() ? std::string(" ") : Options.CharDown;
    std::string name = ConvertCharacter(FileNamePart(Name), '_', Options.SpacesDown, replacement);
    return ConvertCase(name, Options.CaseDown);
}

std::string ConvertDownloadPath(const std::string& Path, const TConversionOptions& Options)
{
    const std::string folder = FolderPart(Path);
    // Path.substr(folder.size()) is the part after the last "/", and the whole path when there is
    // no "/".
    return folder + ConvertDownloadName(Path.substr(folder.size()), Options);
}

std::optional<std::string> LocalDownloadName(const std::string& ServerName, const TConversionOptions& Options,
                                             std::string* Reason)
{
    const std::optional<std::string> plain = LocalNameFromServerName(ServerName, Reason);
    if (!plain)
        return std::nullopt;
    // The conversion can make a safe name unsafe. With SpacesDown 1, "._." loses its underscores
    // and becomes "..", which the second check refuses.
    std::string converted = ConvertDownloadName(*plain, Options);
    if (IsSafeLocalName(converted))
        return converted;
    if (Reason)
        *Reason =
            "Skipped \"" + *plain + "\": the name conversions leave no usable local file name (\"" + converted + "\")";
    return std::nullopt;
}

} // namespace ui
