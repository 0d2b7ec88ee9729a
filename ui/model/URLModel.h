#pragma once
// The connect-to-URL dialog without its widgets: a URL text and its parts (type,
// user name, password, host, port, folder, file) that follow each other as either
// changes. Credentials are percent-encoded in the text, so a password holding "/",
// "?", "#" or "@" survives the round trip; while passwords are hidden the text is
// shown with its password masked.
#include <QString>
#include <QStringList>
#include <optional>

namespace ui {

enum class TURLType { FTP, FTPAnonymous, HTTP };
enum class TURLPart { UserName, Password, Host, Port, Folder, FileName };

class TURLModel {
public:
    // Set by the caller before Start: the anonymous password (the EMail option).
    QString DefaultPassword;
    bool HidePasswords = true;

    // Builds the URL text from the parts as they stand.
    void Start();
    // The user typed or picked a URL (its shown form: a masked password is kept).
    // The parts follow a text that parses; while it does not, they are as they were
    // before the user began changing the text (a text typed a key at a time parses
    // on the way, and its parts are no part of what is refused).
    void URLTextChanged(const QString& shownText);
    // The user changed one part.
    void PartEdited(TURLPart part, const QString& text);
    // The user chose a type.
    void TypeChosen(TURLType type);

    // What the widgets show.
    const QString& URLText() const { return url_; } // the real text
    QString ShownURLText() const;                   // with the password masked while hidden
    const QString& Part(TURLPart part) const { return parts_[int(part)]; }
    TURLType Type() const { return type_; }
    // The password edit shows "*" for its characters.
    bool PasswordEchoHidden() const { return passwordMasked_ && HidePasswords; }
    bool OKEnabled() const { return valid_ && !host_.isEmpty(); }
    // Why OK is disabled, in a sentence for the user; empty when it is enabled or
    // nothing has been typed yet.
    const QString& Problem() const { return problem_; }

    // The URL as split by the last parse (what the caller takes after OK).
    bool URLValid() const { return valid_; }
    const QString& UserName() const { return user_; }
    const QString& Password() const { return password_; }
    const QString& Host() const { return host_; }
    int Port() const { return port_; }
    const QString& Folder() const { return folder_; }
    const QString& FileName() const { return fileName_; }

    // Closing without OK empties the split parts.
    void Cancelled();

private:
    enum class Sender { URL, Edit, Radio };
    void parse(Sender sender);
    void build(Sender sender);
    void followURLTextOnEdits();
    QString& edit(TURLPart part) { return parts_[int(part)]; }

    // What the parts show, and what the split gave.
    struct TShown {
        QString parts[6] = {{}, {}, {}, QStringLiteral("21"), {}, {}};
        TURLType type = TURLType::FTP;
        bool passwordMasked = false;
        QString user, password, host, folder, fileName;
        int port = 21;
    };
    TShown shown() const;
    void restore(const TShown& shown);

    QString url_;
    QString parts_[6] = {{}, {}, {}, QStringLiteral("21"), {}, {}};
    TURLType type_ = TURLType::FTP;
    bool passwordMasked_ = false;
    bool updating_ = false;
    // The password the URL text holds, and whether the shown text masks it: kept
    // apart from the parts, which a refused text sets back.
    QString textPassword_;
    bool textMasked_ = false;
    // Set from the first change of the URL text after the parts were last changed
    // by the user: the parts as they were then.
    std::optional<TShown> beforeTextChanges_;

    bool valid_ = false;
    QString problem_;
    QString user_, password_, host_, folder_, fileName_;
    int port_ = 21;
};

// Percent-encodes what may not stand in the user information of a URL as it is.
QString EncodeURLCredential(const QString& text);

// The URL with its password (and the ":" before it) removed: stored URLs carry none.
QString URLWithoutPassword(const QString& url);
// Where the user information of a URL lies: the text between "://" and the last "@"
// before the host ends; false when there is none.
bool FindURLCredentials(const QString& url, qsizetype& begin, qsizetype& end);

// The URL history: the new URL (without its password) moved to the top when listed
// (letter case ignored) or put there; at most URLHistoryMax kept.
QStringList AddToURLHistory(QStringList history, const QString& url);
inline constexpr int URLHistoryMax = 20;

} // namespace ui
