#pragma once
// The diagnostic log "Debug.txt" and the small line and character routines that the
// engine, the parsers and the windows share.
//
// While DebugMode is on, every thread may append lines. Each line reads
//   hh:nn:ss - 000015ms - <thread> - <text>
// where the milliseconds count from the previous line of this run (whichever thread
// wrote it) and <thread> is "· main ·" for the user-interface thread, else the thread's
// id as eight upper-case hexadecimal digits. Line breaks inside the text become "~".
// The first line of a run replaces the file of the previous run.
//
// Logging never fails its caller: when the file cannot be written the line is dropped
// (the first such failure is reported once on standard error).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/format/Format.h"

// Debug mode; off at start. Switched by the user-interface thread, read by every writer.
extern std::atomic<bool> DebugMode;

// Appends one line built from text; does nothing while DebugMode is off.
void WriteDebugLog(const std::string& text);

// Formats with the program's format routine (platform/format/Format.h) and writes the line.
// Never raises: a format that does not fit its arguments logs the format text itself.
void DebugLog(const char* format, ...);

template <typename... Args>
requires(sizeof...(Args) > 0) void DebugLog(const char* format, const Args&... args)
{
    if (!DebugMode.load(std::memory_order_relaxed))
        return;
    std::string text;
    try {
        text = platform::Format(format, args...);
    } catch (...) {
        text = format ? format : "";
    }
    WriteDebugLog(text);
}

// Where the log goes; an empty path restores the default, "Debug.txt" in
// platform::WritableDir(). Starts a new run: the next line replaces the file.
void SetDebugLogFile(const std::filesystem::path& path);
std::filesystem::path DebugLogFile();

// Why the last line could not be written ("" once a line has been written again), for
// a window that wants to tell the user.
std::string DebugLogError();

// Marks the calling thread as the user-interface thread. Without a call, the
// process's initial thread is the one.
void MarkMainThread();
bool IsMainThread();

// A stable 32-bit id of the calling thread (the kernel's thread id).
std::uint32_t CurrentThreadId();

// The thread column of a log line for the calling thread.
std::string DebugThreadLabel();

// ---- line and character routines (positions count from 1; 0 means none) ----

int CharPos(const std::string& text, char c);
int LastCharPos(const std::string& text, char c);

// Takes the first line off text. CR LF, a lone CR and a lone LF each end a line;
// an LF right after the ending character belongs to it (so "a\n\nb" gives "a", "b").
void ExtractLine(std::string& text, std::string& line);

void ReplaceChar(std::string& text, char from, char to);

// Appends c unless text is empty or already ends with it.
void AppendCharIfMissing(std::string& text, char c);

int MaxOf(int a, int b);
