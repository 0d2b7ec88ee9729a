#include "platform/config/UnreadFiles.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

struct State {
    std::mutex lock;
    std::set<fs::path> noted;
    std::vector<std::string> waiting;
    std::function<void(const std::string&)> sink;
};

State& state()
{
    static State s;
    return s;
}

fs::path key(const fs::path& file)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal();
}

} // namespace

std::string UnreadFileText(const fs::path& file, const std::string& reason)
{
    return file.string() + " was not read (" + reason + "): the defaults are used and the file is left as it is.";
}

void NoteUnreadFile(const IniFile& file)
{
    if (!file.ReadFailed())
        return;
    const std::string line = UnreadFileText(file.FileName(), file.LastError());
    std::function<void(const std::string&)> sink;
    {
        State& s = state();
        std::lock_guard guard(s.lock);
        if (!s.noted.insert(key(file.FileName())).second)
            return;
        if (s.sink)
            sink = s.sink;
        else
            s.waiting.push_back(line);
    }
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    if (sink)
        sink(line);
}

bool WasNotedUnread(const fs::path& file)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.noted.count(key(file)) > 0;
}

void SetUnreadFileSink(std::function<void(const std::string&)> sink)
{
    std::vector<std::string> waiting;
    {
        State& s = state();
        std::lock_guard guard(s.lock);
        s.sink = sink;
        if (sink)
            waiting.swap(s.waiting);
    }
    for (const std::string& line : waiting)
        sink(line);
}

void ForgetUnreadFiles()
{
    State& s = state();
    std::lock_guard guard(s.lock);
    s.noted.clear();
    s.waiting.clear();
}

} // namespace platform
