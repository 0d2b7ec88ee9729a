#pragma once
// The URLs of remote items handed to other programs, and the checks on URLs and
// text that other programs hand to this one.
#include <cstdint>

#include <QString>

namespace ui {

// ftp://[user@]host[:port]/path of a remote item, never with a password. The user
// part is left out for "anonymous", the port for 21; user and path are
// percent-encoded, so "@", ":", "%", blanks and line breaks in them survive the
// round trip and cannot be read as parts of the URL.
QString RemoteItemUrl(const QString& user, const QString& host, int port, const QString& path);

// The URL without the password of its user information. The authority ends at the
// first "/", "?" or "#" after "//"; the user information ends at the LAST "@" of
// it, so a password holding "@" is cut whole; the password starts at the first ":"
// of the user information. A URL without user information or without a password
// is returned unchanged.
QString StripUrlPassword(const QString& url);

// True when Text, as it is or with its %XX escapes decoded, holds a CR, LF or NUL:
// such a text must never reach a command line.
bool CarriesLineBreak(const QString& text);

} // namespace ui
