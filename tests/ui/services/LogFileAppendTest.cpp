/*
 * Checks how a closed tab's log becomes a text block and how that block is appended to the log
 * file named in the options. The fixture turns file logging on and points it into a temporary
 * folder. LogFileBlock builds the expected text, AppendLogToFile writes it, and write failures go
 * to the message dialogs, which ScriptedMessages records so the tests can count and read them.
 */
#include "ui/services/LogFileAppend.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/Options.h"

namespace {

// Returns "<missing>" when the file cannot be opened, so a missing file fails the comparison
// instead of reading as empty.
std::string readAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

class LogFileAppend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The block's date and time come from the default locale, so it must match the
        // QLocale::c() used to build the expected text.
        QLocale::setDefault(QLocale::c());
        options.LogToFile = true;
        options.LogFile = dir.filePath("ostrand.log").toStdString();
    }
    QTemporaryDir dir;
    ui::TOptions options;
    // A fixed time keeps the "Saved on" text the same on every run.
    const QDateTime savedAt{QDate(2026, 12, 14), QTime(17, 5, 9)};
};

TEST_F(LogFileAppend, BlockOfAClosedTab)
{
    const std::string savedOn = QLocale::c().toString(savedAt.date(), QLocale::LongFormat).toStdString() + " "
                                + QLocale::c().toString(savedAt.time(), QLocale::LongFormat).toStdString();
    // The block: 80 dashes, the heading, an empty line, each log line, then one more empty line,
    // every line ended by CRLF.
    const std::string expected = std::string(80, '-') + "\r\n" + "Log for ftp.example.org. Saved on " + savedOn
                                 + "\r\n\r\n" + "220 Ready\r\nUSER anonymous\r\n230 Logged in\r\n" + "\r\n";
    EXPECT_EQ(ui::LogFileBlock("ftp.example.org", {"220 Ready", "USER anonymous", "230 Logged in"}, savedAt), expected);
    // An empty log still makes its block: dashes, heading, two empty lines.
    EXPECT_EQ(ui::LogFileBlock("Disconnected", {}, savedAt),
              std::string(80, '-') + "\r\nLog for Disconnected. Saved on " + savedOn + "\r\n\r\n\r\n");
}

TEST_F(LogFileAppend, AppendsBlocksAndCreatesTheFile)
{
    platform::ScriptedMessages messages;
    const QString name = QString::fromStdString(options.LogFile);
    ASSERT_TRUE(ui::AppendLogToFile(options, "one", {"a"}, savedAt));
    const std::string first = readAll(name);
    EXPECT_EQ(first, ui::LogFileBlock("one", {"a"}, savedAt));
    // A site name with "%s" is written as it is, never used as a format.
    ASSERT_TRUE(ui::AppendLogToFile(options, "odd %s %d", {"b", "c"}, savedAt));
    // The second block follows the first unchanged, so the file is appended to, not rewritten.
    EXPECT_EQ(readAll(name), first + ui::LogFileBlock("odd %s %d", {"b", "c"}, savedAt));
    EXPECT_TRUE(messages.Asked().empty());
}

TEST_F(LogFileAppend, NothingWhileTheOptionIsOff)
{
    options.LogToFile = false;
    // With the option off nothing is written, yet the call still reports success.
    EXPECT_TRUE(ui::AppendLogToFile(options, "one", {"a"}, savedAt));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(options.LogFile)));
}

TEST_F(LogFileAppend, FailuresAreShownNamingTheFile)
{
    struct Case {
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {dir.filePath("no/such/folder/ostrand.log").toStdString(), "No such file or directory"},
        {dir.path().toStdString(), "Is a directory"},
        {"/dev/full", "No space left on device"}, // opens, but the write fails
    };
    for (const Case& c : cases) {
        // Made inside the loop, so each case counts only its own message.
        platform::ScriptedMessages messages;
        options.LogFile = c.file;
        EXPECT_FALSE(ui::AppendLogToFile(options, "site", {"line"}, savedAt)) << c.file;
        ASSERT_EQ(messages.Asked().size(), 1u) << c.file;
        const platform::MessageRequest& asked = messages.Asked().front();
        EXPECT_EQ(asked.type, platform::TMsgDlgType::mtError);
        // The message names the file and, after a CRLF, the system's error text for the failed
        // open or write.
        EXPECT_EQ(asked.text, "Unable to write to " + c.file + "\r\n" + c.reason);
    }
}

} // namespace
