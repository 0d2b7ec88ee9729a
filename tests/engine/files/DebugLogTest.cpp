#include "engine/files/DebugLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path()
               / ("debuglog-" + std::to_string(::getpid()) + "-"
                  + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "Debug.txt";
        SetDebugLogFile(file_);
        DebugMode = true;
    }
    void TearDown() override
    {
        DebugMode = false;
        SetDebugLogFile({});
        fs::remove_all(dir_);
    }
    fs::path dir_, file_;
};

bool AllDigits(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Splits "hh:nn:ss - 000015ms - <label> - <text>"; false when the line has another shape.
bool ParseLine(const std::string& line, std::string& label, std::string& text)
{
    if (line.size() < 8 || !AllDigits(line.substr(0, 2)) || line[2] != ':' || !AllDigits(line.substr(3, 2))
        || line[5] != ':' || !AllDigits(line.substr(6, 2)) || line.compare(8, 3, " - ") != 0)
        return false;
    size_t ms = line.find("ms - ", 11);
    if (ms == std::string::npos || ms - 11 < 6 || !AllDigits(line.substr(11, ms - 11)))
        return false;
    size_t labelStart = ms + 5;
    const std::string main = "\xC2\xB7 main \xC2\xB7";
    if (line.compare(labelStart, main.size(), main) == 0) {
        label = main;
    } else {
        label = line.substr(labelStart, 8);
        if (label.size() != 8 || label.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            return false;
    }
    size_t textStart = labelStart + label.size();
    if (line.compare(textStart, 3, " - ") != 0)
        return false;
    text = line.substr(textStart + 3);
    return true;
}

TEST_F(DebugLogTest, LineFormatWithMainThreadLabelAndFoldedLineBreaks)
{
    WriteDebugLog("Host ftp.example.org: 220 Hello\r\n220-second\rthird\nend");
    DebugLog("TTransferItems.ProcessNext. StateCount[isBusy] = %d", 2);
    auto lines = Lines(ReadAll(file_));
    ASSERT_EQ(lines.size(), 2u);
    std::string label, text;
    ASSERT_TRUE(ParseLine(lines[0], label, text)) << lines[0];
    EXPECT_EQ(label, "\xC2\xB7 main \xC2\xB7"); // the test runs on the process's first thread
    EXPECT_EQ(text, "Host ftp.example.org: 220 Hello~~220-second~third~end");
    EXPECT_EQ(lines[0].substr(8, 14), " - 000000ms - ") << "the first line counts from itself";
    ASSERT_TRUE(ParseLine(lines[1], label, text)) << lines[1];
    EXPECT_EQ(text, "TTransferItems.ProcessNext. StateCount[isBusy] = 2");
}

TEST_F(DebugLogTest, OtherThreadsShowTheirIdInHex)
{
    std::uint32_t id = 0;
    std::thread([&] {
        id = CurrentThreadId();
        EXPECT_EQ(CurrentThreadId(), id) << "stable per thread";
        WriteDebugLog("from a worker");
    }).join();
    auto lines = Lines(ReadAll(file_));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" - " + Format("%0.8x", id) + " - from a worker"), std::string::npos) << lines[0];
    EXPECT_NE(id, CurrentThreadId());
}

TEST_F(DebugLogTest, MarkMainThreadMovesTheLabel)
{
    std::thread([] {
        MarkMainThread();
        EXPECT_TRUE(IsMainThread());
    }).join();
    EXPECT_FALSE(IsMainThread());
    EXPECT_EQ(DebugThreadLabel().size(), 8u);
    MarkMainThread();
    EXPECT_TRUE(IsMainThread());
}

TEST_F(DebugLogTest, FirstLineOfARunReplacesTheOldFileLaterOnesAppend)
{
    {
        std::ofstream(file_) << "old run\r\n";
    }
    WriteDebugLog("one");
    DebugMode = false;
    WriteDebugLog("hidden");
    DebugLog("hidden %d", 1);
    DebugMode = true;
    WriteDebugLog("two");
    auto text = ReadAll(file_);
    EXPECT_EQ(text.find("old run"), std::string::npos);
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_EQ(Lines(text).size(), 2u);
}

TEST_F(DebugLogTest, OffWritesNothing)
{
    DebugMode = false;
    WriteDebugLog("x");
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(DebugLogTest, UnwritablePlaceNeverFailsTheCaller)
{
    // A folder where the file should be, and a path under a regular file: both
    // unwritable even for root.
    fs::create_directories(file_);
    EXPECT_NO_THROW(WriteDebugLog("dropped"));
    EXPECT_NE(DebugLogError().find("Cannot create file " + file_.string()), std::string::npos) << DebugLogError();
    std::ofstream(dir_ / "plain") << "x";
    SetDebugLogFile(dir_ / "plain" / "Debug.txt");
    EXPECT_NO_THROW(WriteDebugLog("dropped"));
    EXPECT_NO_THROW(DebugLog("%s %d", "dropped", 1));
    // Writable again: lines flow and the error clears.
    SetDebugLogFile(dir_ / "again.txt");
    WriteDebugLog("kept");
    EXPECT_EQ(DebugLogError(), "");
    EXPECT_EQ(Lines(ReadAll(dir_ / "again.txt")).size(), 1u);
}

TEST_F(DebugLogTest, BadFormatLogsTheFormatInsteadOfRaising)
{
    EXPECT_NO_THROW(DebugLog("count %d", "not a number"));
    EXPECT_NO_THROW(DebugLog("100%% done")); // the C-variadic road, no arguments
    auto lines = Lines(ReadAll(file_));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" - count %d"), std::string::npos);
    EXPECT_NE(lines[1].find(" - 100% done"), std::string::npos);
}

TEST_F(DebugLogTest, DefaultFileIsDebugTxtInTheWritableFolder)
{
    ::setenv("OSTRAND_WRITABLE_DIR", dir_.c_str(), 1);
    SetDebugLogFile({});
    EXPECT_EQ(DebugLogFile(), dir_ / "Debug.txt");
    WriteDebugLog("default place");
    EXPECT_TRUE(fs::exists(dir_ / "Debug.txt"));
    ::unsetenv("OSTRAND_WRITABLE_DIR");
}

TEST_F(DebugLogTest, ConcurrentWritersGiveWholeLines)
{
    constexpr int kThreads = 4, kLines = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                DebugLog("writer %d line %d %s", t, i, "payload-payload-payload");
        });
    for (auto& th : threads)
        th.join();
    auto lines = Lines(ReadAll(file_));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const auto& line : lines) {
        std::string label, text;
        ASSERT_TRUE(ParseLine(line, label, text)) << line;
        int writer = -1, index = -1;
        char tail[32] = {};
        ASSERT_EQ(std::sscanf(text.c_str(), "writer %d line %d %31s", &writer, &index, tail), 3) << line;
        ASSERT_TRUE(writer >= 0 && writer < kThreads) << line;
        EXPECT_EQ(index, next[writer]++) << "each writer's lines in order";
        EXPECT_EQ(std::string(tail), "payload-payload-payload") << line;
    }
}

// ---- line routines ----

TEST(LineRoutines, ExtractLineTable)
{
    struct Row {
        std::string text;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"", {}},
        {"abc", {"abc"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\nb", {"a", "b"}},       // the second LF goes with the first
        {"a\r\r\nb", {"a", "", "b"}}, // CR, then CR LF: one line then an empty one
        {"a\r", {"a"}},
        {"\r\nx", {"", "x"}},
    };
    for (const Row& row : rows) {
        std::string text = row.text, line;
        std::vector<std::string> got;
        while (!text.empty()) {
            ExtractLine(text, line);
            got.push_back(line);
        }
        EXPECT_EQ(got, row.lines) << "text: " << row.text;
    }
    std::string empty, line = "stale";
    ExtractLine(empty, line);
    EXPECT_EQ(line, "");
}

TEST(LineRoutines, PositionsReplaceAppendMax)
{
    EXPECT_EQ(CharPos("a/b/c", '/'), 2);
    EXPECT_EQ(LastCharPos("a/b/c", '/'), 4);
    EXPECT_EQ(CharPos("abc", '/'), 0);
    EXPECT_EQ(CharPos("", '/'), 0);
    EXPECT_EQ(LastCharPos("", '/'), 0);
    std::string s = "a\\b\\c";
    ReplaceChar(s, '\\', '/');
    EXPECT_EQ(s, "a/b/c");
    std::string folder = "/pub";
    AppendCharIfMissing(folder, '/');
    AppendCharIfMissing(folder, '/');
    EXPECT_EQ(folder, "/pub/");
    std::string none;
    AppendCharIfMissing(none, '/');
    EXPECT_EQ(none, "");
    EXPECT_EQ(MaxOf(-3, 2), 2);
    EXPECT_EQ(MaxOf(5, 5), 5);
}

} // namespace
