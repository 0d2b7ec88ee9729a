#include "engine/files/DebugLog.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/config/FileWrites.h"
#include "platform/config/AppPaths.h"

std::atomic<bool> DebugMode{false};

namespace {

struct DebugLogState {
    std::mutex lock;                // serialises open-write-close and the tick bookkeeping
    bool started = false;           // a line has been written in this run
    std::uint64_t lastTick = 0;     // steady milliseconds of the previous line
    std::filesystem::path file;     // empty: the default place
    std::filesystem::path resolved; // where this run writes, fixed at its first line
    bool failureReported = false;
    std::string error; // why the last line was dropped
};

// Never destroyed: threads may still log while the program's statics go away.
DebugLogState& State()
{
    static DebugLogState* state = new DebugLogState;
    return *state;
}

std::atomic<std::uint32_t> mainThreadId{0};

std::uint64_t TickNow()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string TimeOfDay()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

std::filesystem::path ResolvedFile(const DebugLogState& state)
{
    return state.file.empty() ? platform::WritableFile("Debug.txt") : state.file;
}

} // namespace

void WriteDebugLog(const std::string& text)
{
    if (!DebugMode.load(std::memory_order_relaxed))
        return;
    try {
        DebugLogState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // One reading of the clock per line: the first line counts from itself, 0 ms,
        // however long the thread waits between two readings.
        const std::uint64_t now = TickNow();
        if (!state.started) {
            // Each run starts a fresh log.
            state.resolved = ResolvedFile(state);
            ::unlink(state.resolved.c_str());
            state.started = true;
            state.lastTick = now;
        }
        const std::filesystem::path& path = state.resolved;
        std::string line =
            platform::Format("%s - %0.6dms - %s - %s", TimeOfDay(), now - state.lastTick, DebugThreadLabel(), text);
        state.lastTick = now;
        ReplaceChar(line, '\r', '~');
        ReplaceChar(line, '\n', '~');
        line += "\r\n";

        // Opened and closed per line so the file can be read or copied at any time and
        // a crash loses no more than the line in hand. The log may name hosts, users and
        // folders: only the user may read it.
        int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
        const int code = fd >= 0 ? platform::WriteAll(fd, line.data(), line.size()) : errno;
        const bool written = code == 0;
        if (fd >= 0)
            ::close(fd);
        if (written) {
            state.error.clear();
        } else {
            state.error = platform::Format("Cannot create file %s (%s)", path.string(), std::strerror(code));
            if (!state.failureReported) {
                state.failureReported = true;
                std::fprintf(stderr, "%s; diagnostic lines are dropped\n", state.error.c_str());
            }
        }
    } catch (...) {
        // The log must never make its caller fail.
    }
}

void DebugLog(const char* format, ...)
{
    if (!DebugMode.load(std::memory_order_relaxed))
        return;
    std::string text;
    va_list args;
    va_start(args, format);
    try {
        text = platform::FormatV(format, args);
    } catch (...) {
        text = format ? format : "";
    }
    va_end(args);
    WriteDebugLog(text);
}

void SetDebugLogFile(const std::filesystem::path& path)
{
    DebugLogState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.file = path;
    state.started = false;
    state.failureReported = false;
    state.error.clear();
}

std::filesystem::path DebugLogFile()
{
    DebugLogState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return ResolvedFile(state);
}

std::string DebugLogError()
{
    DebugLogState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.error;
}

std::uint32_t CurrentThreadId()
{
    thread_local std::uint32_t id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    return id;
}

void MarkMainThread()
{
    mainThreadId.store(CurrentThreadId());
}

bool IsMainThread()
{
    std::uint32_t marked = mainThreadId.load();
    if (marked != 0)
        return marked == CurrentThreadId();
    return CurrentThreadId() == static_cast<std::uint32_t>(::getpid());
}

std::string DebugThreadLabel()
{
    if (IsMainThread())
        return "\xC2\xB7 main \xC2\xB7";
    return platform::Format("%0.8x", CurrentThreadId());
}

int CharPos(const std::string& text, char c)
{
    size_t pos = text.find(c);
    return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

int LastCharPos(const std::string& text, char c)
{
    size_t pos = text.rfind(c);
    return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

void ExtractLine(std::string& text, std::string& line)
{
    if (text.empty()) {
        line.clear();
        return;
    }
    size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos) {
        line = std::move(text);
        text.clear();
        return;
    }
    line = text.substr(0, end);
    size_t cut = end + 1;
    if (cut < text.size() && text[cut] == '\n')
        ++cut;
    text.erase(0, cut);
}

void ReplaceChar(std::string& text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
}

void AppendCharIfMissing(std::string& text, char c)
{
    if (!text.empty() && text.back() != c)
        text += c;
}

int MaxOf(int a, int b)
{
    return a > b ? a : b;
}
