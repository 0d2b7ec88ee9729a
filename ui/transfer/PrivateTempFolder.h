#pragma once
// The folder that files downloaded to open or view are written to: one per run,
// private to the user (mode 0700), made atomically under a fresh random name so no
// other user can place a file or a link there first, and removed when the program ends.
#include <optional>
#include <string>

namespace ui {

class TPrivateTempFolder {
public:
    // The folder is made on first use under Base; an empty Base means the
    // system's temporary folder ($TMPDIR or /tmp).
    explicit TPrivateTempFolder(std::string Base = {});
    ~TPrivateTempFolder();
    TPrivateTempFolder(const TPrivateTempFolder&) = delete;
    TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;

    // The folder with a trailing "/", made when needed; "" when it cannot be made
    // (then *Error, when given, says why).
    std::string Path(std::string* Error = nullptr);

    // Where a file the server calls ServerName goes: only the name's last component,
    // and nothing when that is not a usable local name (*Reason then gets the log line).
    std::optional<std::string> PathFor(const std::string& ServerName, std::string* Reason = nullptr);

    // Removes the folder and everything in it (links are removed, never followed).
    void Remove();

private:
    std::string Base_;
    std::string Path_;
};

// The program's one folder of this kind, removed when the program ends.
TPrivateTempFolder& ActionDownloadFolder();

} // namespace ui
