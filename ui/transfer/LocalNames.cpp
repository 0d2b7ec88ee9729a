/*
 * Turns a server's name into one local component, and joins it to a folder only after the same
 * check. Each refusal can carry a log line whose control bytes are masked.
 */
#include "ui/transfer/LocalNames.h"

#include "ui/model/PaneStatusText.h"

namespace ui {

namespace {

// A printable form of a name for a log line: control characters (NUL included) as "?".
std::string Printable(const std::string& Name)
{
    // Bytes from 128 up are kept, so a UTF-8 name still reads as it is.
    std::string out = Name;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return out;
}

} // namespace

std::string FileNamePart(const std::string& Name)
{
    // For "a/b\c:d" this gives "d"; a name ending in a separator gives "".
    const std::size_t cut = Name.find_last_of("/\\:");
    return cut == std::string::npos ? Name : Name.substr(cut + 1);
}

std::string FolderPart(const std::string& Path)
{
    // Only "/" counts here, unlike FileNamePart.
    const std::size_t cut = Path.rfind('/');
    return cut == std::string::npos ? std::string() : Path.substr(0, cut + 1);
}

bool IsSafeLocalName(const std::string& Name)
{
    if (Name.empty() || Name == "." || Name == "..")
        return false;
    // The string is built with an explicit length of 4 so that the NUL is one of the characters
    // searched for.
    return Name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

std::optional<std::string> LocalNameFromServerName(const std::string& ServerName, std::string* Reason)
{
    std::string name = FileNamePart(ServerName);
    if (IsSafeLocalName(name))
        return name;
    if (Reason)
        *Reason = "Skipped \"" + Printable(ServerName) + "\": not a usable local file name";
    return std::nullopt;
}

std::optional<std::string> JoinLocalName(const std::string& Folder, const std::string& Name)
{
    // An empty Folder is refused rather than joined, since joining it would give a name relative
    // to the working folder.
    if (Folder.empty() || !IsSafeLocalName(Name))
        return std::nullopt;
    return IncludeSeperator(Folder) + Name;
}

} // namespace ui
