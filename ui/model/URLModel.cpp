/*
 * Keeps a URL text and its edit fields in step. build assembles the text from the fields, and
 * parse splits a text with ParseURL into the split values and refills the fields. The public
 * handlers choose the direction. URLTextChanged snapshots the fields first, so a text that does
 * not parse sets them back. textPassword_ and textMasked_ remember the password the text holds, so
 * ShownURLText can mask it and a masked text typed back can be unmasked.
 */
#include "ui/model/URLModel.h"

#include <QUrl>
#include <string>

#include "engine/files/FTPUtils.h"

namespace ui {

namespace {

bool IsAnonymous(const QString& user)
{
    return user.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) == 0;
}

// "%" must be encoded in paths too: the URL is decoded part by part when split.
QString EncodePathPart(const QString& text)
{
    // Only characters that would end or break a path part are encoded; "/" stays, so a folder
    // keeps its separators.
    QString out;
    for (QChar c : text) {
        if (c == u'%')
            out += QLatin1String("%25");
        else if (c == u'#')
            out += QLatin1String("%23");
        else if (c == u'?')
            out += QLatin1String("%3F");
        else
            out += c;
    }
    return out;
}

} // namespace

QString EncodeURLCredential(const QString& text)
{
    // Unreserved characters and the sub-delimiters stay; everything else,
    // ":", "@", "/", "?", "#", "%" and blanks among it, is encoded as UTF-8.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,;="));
}

bool FindURLCredentials(const QString& url, qsizetype& begin, qsizetype& end)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    begin = scheme < 0 ? 0 : scheme + 3;
    qsizetype authorityEnd = url.size();
    // The host part ends at the first "/", "?" or "#"; an "@" after that point belongs to the
    // path.
    for (qsizetype i = begin; i < url.size(); ++i)
        if (url[i] == u'/' || url[i] == u'?' || url[i] == u'#') {
            authorityEnd = i;
            break;
        }
    end = url.lastIndexOf(u'@', authorityEnd - 1);
    return end >= begin;
}

QString URLWithoutPassword(const QString& url)
{
    qsizetype begin, end;
    if (!FindURLCredentials(url, begin, end))
        return url;
    // The first ":" after begin splits user from password; a ":" after end is the port's, so the
    // text has no password.
    const qsizetype colon = url.indexOf(u':', begin);
    if (colon < 0 || colon > end)
        return url;
    return url.left(colon) + url.mid(end);
}

QStringList AddToURLHistory(QStringList history, const QString& url)
{
    const QString stored = URLWithoutPassword(url);
    // Only the first entry that matches without regard to case is removed, and it is compared with
    // the password already stripped.
    for (qsizetype i = 0; i < history.size(); ++i)
        if (history[i].compare(stored, Qt::CaseInsensitive) == 0) {
            history.removeAt(i);
            break;
        }
    history.prepend(stored);
    while (history.size() > URLHistoryMax)
        history.removeLast();
    return history;
}

QString TURLModel::ShownURLText() const
{
    qsizetype begin, end;
    if (!textMasked_ || !HidePasswords || textPassword_.isEmpty() || !FindURLCredentials(url_, begin, end))
        return url_;
    const qsizetype colon = url_.indexOf(u':', begin);
    if (colon < 0 || colon > end)
        return url_;
    // Shows one "*" per character of the unencoded password, so "a/b", held in the text as
    // "a%2Fb", shows as three stars.
    return url_.left(colon + 1) + QString(textPassword_.size(), u'*') + url_.mid(end);
}

void TURLModel::URLTextChanged(const QString& shownText)
{
    QString text = shownText;
    // A masked password that the user left alone stands for the real one.
    qsizetype begin, end;
    // Only a run of stars exactly as long as the remembered password is taken for it; any other
    // password text is used as typed.
    if (textMasked_ && HidePasswords && !textPassword_.isEmpty() && FindURLCredentials(text, begin, end)) {
        const qsizetype colon = text.indexOf(u':', begin);
        if (colon >= 0 && colon < end && text.mid(colon + 1, end - colon - 1) == QString(textPassword_.size(), u'*'))
            text = text.left(colon + 1) + EncodeURLCredential(textPassword_) + text.mid(end);
    }
    // The snapshot is taken at the first text change since a part edit or type choice. A refused
    // text therefore returns to the parts the user last set, not to what an earlier keystroke
    // parsed.
    if (!beforeTextChanges_)
        beforeTextChanges_ = shown();
    url_ = text;
    // A text that does not parse leaves the split values and textPassword_ alone, because parse
    // returns before touching them.
    parse(Sender::URL);
    if (!valid_)
        restore(*beforeTextChanges_);
}

TURLModel::TShown TURLModel::shown() const
{
    TShown s;
    for (int i = 0; i < 6; ++i)
        s.parts[i] = parts_[i];
    s.type = type_;
    s.passwordMasked = passwordMasked_;
    s.user = user_;
    s.password = password_;
    s.host = host_;
    s.port = port_;
    s.folder = folder_;
    s.fileName = fileName_;
    return s;
}

void TURLModel::restore(const TShown& s)
{
    for (int i = 0; i < 6; ++i)
        parts_[i] = s.parts[i];
    type_ = s.type;
    passwordMasked_ = s.passwordMasked;
    user_ = s.user;
    password_ = s.password;
    host_ = s.host;
    port_ = s.port;
    folder_ = s.folder;
    fileName_ = s.fileName;
}

void TURLModel::parse(Sender sender)
{
    std::string user, password, host, path, file;
    int port = 21;
    std::string why;
    valid_ = ParseURL(url_.toStdString(), DefaultPassword.toStdString(), user, password, host, port, path, file, &why);
    problem_.clear();
    if (!valid_) {
        // A bare scheme is a URL not typed yet, not a mistake.
        const QString text = url_.trimmed().toLower();
        if (!text.isEmpty() && text != QLatin1String("ftp://") && text != QLatin1String("http://"))
            problem_ = QString::fromStdString(why);
        return;
    }
    user_ = QString::fromStdString(user);
    password_ = QString::fromStdString(password);
    host_ = QString::fromStdString(host);
    port_ = port;
    folder_ = QString::fromStdString(path);
    fileName_ = QString::fromStdString(file);

    if (sender == Sender::Radio) {
        // The parse gives an anonymous log-in to a URL without credentials; the
        // other types show none. Credentials the user typed stay.
        if (type_ != TURLType::FTPAnonymous && IsAnonymous(user_)) {
            user_.clear();
            password_.clear();
        }
    } else {
        // For a typed or built text, the type follows the scheme. Text starting with "http" (https
        // too) is HTTP; text starting with "ftp" is FTP or anonymous FTP by user name. Any other
        // text keeps the previous type.
        const QString lower = url_.trimmed().toLower();
        if (lower.startsWith(QLatin1String("http"))) {
            type_ = TURLType::HTTP;
            if (IsAnonymous(user_)) {
                user_.clear();
                password_.clear();
            }
        } else if (lower.startsWith(QLatin1String("ftp"))) {
            type_ = IsAnonymous(user_) ? TURLType::FTPAnonymous : TURLType::FTP;
        }
    }
    passwordMasked_ = !(type_ == TURLType::FTPAnonymous || (type_ == TURLType::HTTP && IsAnonymous(user_)));
    textPassword_ = password_;
    textMasked_ = passwordMasked_;

    // The fields take the split values, so what the user typed is replaced by what the parse made
    // of it, with the port as a plain number.
    edit(TURLPart::UserName) = user_;
    edit(TURLPart::Password) = password_;
    edit(TURLPart::Host) = host_;
    edit(TURLPart::Port) = QString::number(port_);
    edit(TURLPart::Folder) = folder_;
    edit(TURLPart::FileName) = fileName_;
}

// Applies parse's scheme rule to the previous url_ and the edit fields, before the text is
// rebuilt.
void TURLModel::followURLTextOnEdits()
{
    const QString lower = url_.trimmed().toLower();
    if (lower.startsWith(QLatin1String("http"))) {
        type_ = TURLType::HTTP;
        if (IsAnonymous(edit(TURLPart::UserName))) {
            edit(TURLPart::UserName).clear();
            edit(TURLPart::Password).clear();
        }
    } else if (lower.startsWith(QLatin1String("ftp"))) {
        type_ = IsAnonymous(edit(TURLPart::UserName)) ? TURLType::FTPAnonymous : TURLType::FTP;
    }
}

void TURLModel::build(Sender sender)
{
    if (updating_)
        return;
    updating_ = true;
    QString& user = edit(TURLPart::UserName);
    QString& password = edit(TURLPart::Password);
    if (sender == Sender::Radio) {
        // Choosing anonymous FTP fills in the anonymous log-in; switching back to FTP clears it
        // rather than keep a user name the user never typed.
        if (type_ == TURLType::FTPAnonymous) {
            user = QStringLiteral("anonymous");
            password = DefaultPassword;
        } else if (type_ == TURLType::FTP && IsAnonymous(user)) {
            user.clear();
            password.clear();
        }
    } else {
        followURLTextOnEdits();
    }

    QString text;
    // Credentials enter the text only when masked. Anonymous FTP and an empty user name write
    // none, and parse then gives the anonymous log-in.
    passwordMasked_ =
        type_ != TURLType::FTPAnonymous && !user.isEmpty() && !(type_ == TURLType::HTTP && IsAnonymous(user));
    if (passwordMasked_)
        text = EncodeURLCredential(user) + u':' + EncodeURLCredential(password) + u'@';
    textPassword_ = password;
    textMasked_ = passwordMasked_;

    QString& host = edit(TURLPart::Host);
    QString& folder = edit(TURLPart::Folder);
    host = host.trimmed();
    // A path typed into the host field moves to the folder: host "srv/pub" becomes "srv", with
    // "/pub" put before the folder.
    if (const qsizetype slash = host.indexOf(u'/'); slash >= 0) {
        folder.prepend(host.mid(slash));
        host.truncate(slash);
    }
    // An IPv6 address stands in brackets in the URL, so its ":" are not taken for the port's.
    const bool v6 = host.contains(u':') && !host.startsWith(u'[');
    text += v6 ? u'[' + host + u']' : host;

    QString& port = edit(TURLPart::Port);
    port = port.trimmed();
    if (!port.isEmpty()) {
        // A port left at 21 turns into 80 for HTTP, and each type's default port is left out of
        // the text.
        if (type_ == TURLType::HTTP) {
            if (port == QLatin1String("21"))
                port = QStringLiteral("80");
            if (port != QLatin1String("80"))
                text += u':' + port;
        } else if (port != QLatin1String("21")) {
            text += u':' + port;
        }
    }

    // Leading slashes collapse to one. The folder is placed between host and a trailing "/", so
    // folder "/pub" gives "host/pub/" and folder "/" gives "host/".
    while (folder.startsWith(QLatin1String("//")))
        folder.remove(0, 1);
    if (!folder.isEmpty()) {
        if (folder != QLatin1String("/"))
            text += u'/' + EncodePathPart(folder.startsWith(u'/') ? folder.mid(1) : folder);
        if (!text.endsWith(u'/'))
            text += u'/';
    }
    const QString& file = edit(TURLPart::FileName);
    if (!file.isEmpty()) {
        if (!text.endsWith(u'/'))
            text += u'/';
        text += EncodePathPart(file);
    }
    text.prepend(type_ == TURLType::HTTP ? QLatin1String("http://") : QLatin1String("ftp://"));
    url_ = text;
    parse(sender);
    updating_ = false;
}

void TURLModel::Start()
{
    build(Sender::Edit);
}

void TURLModel::PartEdited(TURLPart part, const QString& text)
{
    // Clearing the snapshot makes the next text change record the parts as this edit leaves them.
    beforeTextChanges_.reset();
    edit(part) = text;
    build(Sender::Edit);
}

void TURLModel::TypeChosen(TURLType type)
{
    beforeTextChanges_.reset();
    type_ = type;
    build(Sender::Radio);
}

void TURLModel::Cancelled()
{
    valid_ = false;
    problem_.clear();
    user_.clear();
    password_.clear();
    host_.clear();
    port_ = 21;
    folder_.clear();
    fileName_.clear();
}

} // namespace ui
