// URLs handed out carry no password; URLs and text taken in carry no line break.
#include <gtest/gtest.h>

#include <QUrl>

#include "ui/dnd/DragUrls.h"

using namespace ui;

namespace {

TEST(DragUrls, PasswordLeavesTheUrlWhateverItHolds)
{
    struct Case {
        const char* url;
        const char* expected;
    } cases[] = {
        {"ftp://bob:secret@host:2121/pub/a.txt", "ftp://bob@host:2121/pub/a.txt"},
        {"ftp://bob:p@ss@host/x", "ftp://bob@host/x"},                       // "@" in the password
        {"ftp://bob@example.org:pw@host/x", "ftp://bob@example.org@host/x"}, // "@" in the user
        {"ftp://bob:p:w@host/x", "ftp://bob@host/x"},                        // ":" in the password
        {"ftp://bob@host/x:y@z", "ftp://bob@host/x:y@z"},                    // "@" and ":" only in the path
        {"ftp://host/pub/a.txt", "ftp://host/pub/a.txt"},                    // no user information
        {"ftp://bob@host/x", "ftp://bob@host/x"},                            // no password
        {"ftp://bob:pw@host", "ftp://bob@host"},                             // no path
        {"ftp://bob:pw@host?q=a:b@c", "ftp://bob@host?q=a:b@c"},
        {"not a url", "not a url"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripUrlPassword(c.url), QString(c.expected)) << c.url;
}

TEST(DragUrls, ItemUrlFollowsPortAndUserRulesAndEncodesItsParts)
{
    EXPECT_EQ(RemoteItemUrl("anonymous", "host", 21, "/pub/a.txt"), "ftp://host/pub/a.txt");
    EXPECT_EQ(RemoteItemUrl("anonymous", "host", 2121, "/a"), "ftp://host:2121/a");
    EXPECT_EQ(RemoteItemUrl("bob", "host", 21, "/a"), "ftp://bob@host/a");
    EXPECT_EQ(RemoteItemUrl("bob", "host", 2121, "/a"), "ftp://bob@host:2121/a");
    EXPECT_EQ(RemoteItemUrl("bob", "::1", 2121, "/a"), "ftp://bob@[::1]:2121/a");
    // A user and a name that would break the URL or a command line.
    QString url = RemoteItemUrl("me@corp:x", "host", 21, "/my dir/50%\r\nDELE x#1");
    EXPECT_EQ(url, "ftp://me%40corp%3Ax@host/my%20dir/50%25%0D%0ADELE%20x%231");
    QUrl parsed(url, QUrl::StrictMode);
    ASSERT_TRUE(parsed.isValid());
    EXPECT_EQ(parsed.userName(), "me@corp:x");
    EXPECT_EQ(parsed.host(), "host");
    EXPECT_EQ(parsed.path(), "/my dir/50%\r\nDELE x#1");
    EXPECT_EQ(StripUrlPassword(url), url);
}

TEST(DragUrls, LineBreaksAreFoundAsTheyAreAndDecoded)
{
    for (const char* bad : {"a\rb", "a\nb", "/x%0Dy", "/x%0ay", "/x%00y"})
        EXPECT_TRUE(CarriesLineBreak(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(CarriesLineBreak(QString(QChar(0)) + "x"));
    for (const char* good : {"ftp://host/a%20b", "50%", "%zz", "plain text"})
        EXPECT_FALSE(CarriesLineBreak(QString::fromUtf8(good))) << good;
}

} // namespace
