#pragma once
// How the lines of an FTP reply are cut and classified.
#include <cstdint>
#include <string>

namespace engine {

// The reply code of a line: its first three characters when they are digits
// forming a number from 100 to 599, else 0.
int ReplyCodeOf(const std::string& line);

// A final reply line: a code (not 0) followed by a blank as the fourth character.
bool IsFinalReplyLine(const std::string& line, int code);

// Takes the first line out of buffer[pos...]. A line ends at the first CR or LF;
// that character and an LF right after it are consumed. Returns false (and takes
// nothing) when no CR or LF is left. endedAtBufferEnd tells that the line ended
// with a CR that was the last byte, so an LF arriving next belongs to it.
bool TakeReplyLine(const std::string& buffer, size_t& pos, std::string& line, bool& crAtEnd);

// The folder in a "PWD" reply: the text between the first double quote and the
// next one that is not doubled (a doubled quote stands for one); empty when the
// line holds no double quote.
std::string FolderFromPWDReply(const std::string& reply);

// The data-set form of an MVS folder: single quotes become blanks, blanks and dots
// are cut from both ends and the rest is enclosed in single quotes.
std::string NormaliseMVSFolder(const std::string& folder);

} // namespace engine

namespace engine {

// The data address of a "PASV" reply: the six numbers found after the control
// server's address written with commas (hostAddressText, when given and present),
// else after " (". False when neither is found, fewer than six numbers follow, or a
// number is out of range.
bool ParsePasvReply(const std::string& reply, const std::string& hostAddressText, uint32_t& address, uint16_t& port);

// The port of an extended passive reply: "229 Entering Extended Passive Mode (|||port|)"
// (any printable delimiter, the same four times). False when there is none, or it is
// 0 or above 65535.
bool ParseEpsvReply(const std::string& reply, uint16_t& port);

// The size a "150" reply announces for the file sent with RETR (the last part of
// SentName, without regard to case): "name (1234 bytes)". -1 when it announces none.
int64_t AnnouncedTransferSize(const std::string& reply, const std::string& sentName);

// "LIST" with the mask ("*.*" counts as none).
std::string ListCommand(const std::string& mask);

} // namespace engine
