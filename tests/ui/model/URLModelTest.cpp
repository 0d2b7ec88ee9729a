/*
 * Checks the URL dialog model and the history helpers. Each model comes from Started, which sets
 * the default password and the hide flag before Start. Editing a part rebuilds the URL text, and
 * that text is split back into parts. Typed text sets the type and the parts, and OK stays on only
 * while the text splits. A hidden password is masked in the shown text but kept in the real one.
 * The history list is capped, newest first, and entries lose their passwords.
 */
#include "ui/model/URLModel.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

TURLModel Started(bool hide = false)
{
    TURLModel m;
    m.DefaultPassword = QStringLiteral("me@example.org");
    m.HidePasswords = hide;
    // Start runs after both fields are set, so choosing the anonymous type can fill in the default
    // password.
    m.Start();
    return m;
}

TEST(URLModel, StartsWithNoValidURL)
{
    TURLModel m = Started();
    // A bare scheme is shown, and it does not count as a valid URL.
    EXPECT_EQ(m.URLText(), "ftp://");
    EXPECT_FALSE(m.OKEnabled());
    EXPECT_EQ(m.Type(), TURLType::FTP);
}

TEST(URLModel, AnonymousTypeFillsAndFTPEmptiesTheCredentials)
{
    TURLModel m = Started();
    m.PartEdited(TURLPart::Host, QStringLiteral("ftp.example.org"));
    // Choosing anonymous fills in the user "anonymous" and the default password, yet the URL text
    // leaves both out.
    m.TypeChosen(TURLType::FTPAnonymous);
    EXPECT_EQ(m.Part(TURLPart::UserName), "anonymous");
    EXPECT_EQ(m.Part(TURLPart::Password), "me@example.org");
    EXPECT_EQ(m.URLText(), "ftp://ftp.example.org");
    EXPECT_FALSE(m.PasswordEchoHidden());
    EXPECT_TRUE(m.OKEnabled());

    // Going back to FTP empties both credentials.
    m.TypeChosen(TURLType::FTP);
    EXPECT_EQ(m.Part(TURLPart::UserName), "");
    EXPECT_EQ(m.Part(TURLPart::Password), "");
}

TEST(URLModel, PartsBuildTheText)
{
    struct Case {
        TURLType type;
        QString user, password, host, port, folder, file;
        QString url;
        QString hostAfter, folderAfter, portAfter;
    };
    const Case cases[] = {
        // HTTP turns port 21 into 80 and leaves it out.
        {TURLType::HTTP, "", "", "www.example.org", "21", "", "", "http://www.example.org", "www.example.org", "",
         "80"},
        {TURLType::FTP, "bob", "pw", "h", "2121", "", "", "ftp://bob:pw@h:2121", "h", "", "2121"},
        // "//pub" loses its first "/"; the folder comes back from the split with its "/".
        {TURLType::FTP, "bob", "pw", "h", "21", "//pub", "", "ftp://bob:pw@h/pub/", "h", "/pub/", "21"},
        // A host with a path moves the path in front of the folder.
        {TURLType::FTP, "bob", "pw", "host.example/dir", "21", "", "", "ftp://bob:pw@host.example/dir/", "host.example",
         "/dir/", "21"},
        // A user without a password still gives "user:@".
        {TURLType::FTP, "bob", "", "h", "21", "", "f.txt", "ftp://bob:@h/f.txt", "h", "/", "21"},
        // Credentials are encoded, so a password with URL delimiters survives.
        {TURLType::FTP, "a@b", "p/?#@:%", "h", "21", "", "", "ftp://a%40b:p%2F%3F%23%40%3A%25@h", "h", "", "21"},
    };
    for (const Case& c : cases) {
        // Host is edited last, so the parts read back show the split of the text rebuilt from
        // every edit.
        TURLModel m = Started();
        m.TypeChosen(c.type);
        m.PartEdited(TURLPart::UserName, c.user);
        m.PartEdited(TURLPart::Password, c.password);
        m.PartEdited(TURLPart::Port, c.port);
        m.PartEdited(TURLPart::Folder, c.folder);
        m.PartEdited(TURLPart::FileName, c.file);
        m.PartEdited(TURLPart::Host, c.host);
        EXPECT_EQ(m.URLText(), c.url);
        EXPECT_EQ(m.Part(TURLPart::Host), c.hostAfter) << c.url.toStdString();
        EXPECT_EQ(m.Part(TURLPart::Folder), c.folderAfter) << c.url.toStdString();
        EXPECT_EQ(m.Part(TURLPart::Port), c.portAfter) << c.url.toStdString();
        EXPECT_EQ(m.Part(TURLPart::UserName), c.user) << c.url.toStdString();
        EXPECT_EQ(m.Part(TURLPart::Password), c.password) << c.url.toStdString();
        // Password() gives the decoded password, while the text holds its encoded form.
        EXPECT_EQ(m.Password(), c.password);
    }
}

TEST(URLModel, TypedTextSetsTypeAndParts)
{
    struct Case {
        QString text;
        TURLType typeBefore;
        TURLType type;
        QString user, password, host, port, folder, file;
        bool ok;
    };
    // The scheme sets the type whatever its letter case. An ftp URL without credentials becomes
    // anonymous, with both credentials filled in. An encoded password is decoded: "p%40ss" gives
    // "p@ss".
    const Case cases[] = {
        {"HTTP://www.example.org/a/b.zip", TURLType::FTP, TURLType::HTTP, "", "", "www.example.org", "80", "/a/",
         "b.zip", true},
        {"ftp://ftp.example.org/pub/", TURLType::HTTP, TURLType::FTPAnonymous, "anonymous", "me@example.org",
         "ftp.example.org", "21", "/pub/", "", true},
        {"Ftp://u:p%40ss@h:2121/", TURLType::FTPAnonymous, TURLType::FTP, "u", "p@ss", "h", "2121", "/", "", true},
        // Without a scheme the type stays.
        {"host.example", TURLType::HTTP, TURLType::HTTP, "anonymous", "me@example.org", "host.example", "21", "", "",
         true},
        // A text that does not split leaves the edits and disables OK.
        {"gopher://x", TURLType::FTP, TURLType::FTP, "", "", "", "21", "", "", false},
    };
    for (const Case& c : cases) {
        TURLModel m = Started();
        m.TypeChosen(c.typeBefore);
        m.URLTextChanged(c.text);
        EXPECT_EQ(m.Type(), c.type) << c.text.toStdString();
        EXPECT_EQ(m.OKEnabled(), c.ok) << c.text.toStdString();
        // The text stays exactly as typed, even when it does not split.
        EXPECT_EQ(m.URLText(), c.text);
        // After a failed split only the type, OK state and text are checked.
        if (!c.ok)
            continue;
        EXPECT_EQ(m.Part(TURLPart::UserName), c.user) << c.text.toStdString();
        EXPECT_EQ(m.Part(TURLPart::Password), c.password) << c.text.toStdString();
        EXPECT_EQ(m.Part(TURLPart::Host), c.host);
        EXPECT_EQ(m.Part(TURLPart::Port), c.port);
        EXPECT_EQ(m.Part(TURLPart::Folder), c.folder);
        EXPECT_EQ(m.Part(TURLPart::FileName), c.file);
    }
}

// An IPv6 address keeps its brackets when a part is edited: without them its ":"
// would be taken for the port's and the URL refused.
TEST(URLModel, AnIPv6HostKeepsItsBracketsWhenAPartChanges)
{
    TURLModel m = Started();
    m.URLTextChanged(QStringLiteral("ftp://[::1]:2121/"));
    ASSERT_TRUE(m.OKEnabled()) << m.Problem().toStdString();
    // Host() gives the address without its brackets, while the text shows them.
    EXPECT_EQ(m.Host(), "::1");
    m.PartEdited(TURLPart::Folder, QStringLiteral("/pub"));
    EXPECT_EQ(m.URLText(), "ftp://[::1]:2121/pub/");
    EXPECT_TRUE(m.OKEnabled()) << m.Problem().toStdString();
    // A new host typed without brackets gets them in the text, and the port from the earlier text
    // stays 2121.
    m.PartEdited(TURLPart::Host, QStringLiteral("fe80::2"));
    EXPECT_EQ(m.URLText(), "ftp://[fe80::2]:2121/pub/");
    EXPECT_EQ(m.Port(), 2121);
}

TEST(URLModel, HiddenPasswordNeverShowsInTheText)
{
    TURLModel m = Started(true);
    m.PartEdited(TURLPart::UserName, QStringLiteral("bob"));
    m.PartEdited(TURLPart::Password, QStringLiteral("se/cr#t"));
    m.PartEdited(TURLPart::Host, QStringLiteral("h"));
    EXPECT_TRUE(m.PasswordEchoHidden());
    // The shown text has a mask where the password goes. The real text carries the password
    // encoded.
    EXPECT_EQ(m.ShownURLText(), "ftp://bob:*******@h");
    EXPECT_EQ(m.URLText(), "ftp://bob:se%2Fcr%23t@h");

    // Editing the shown text elsewhere keeps the real password behind the mask.
    m.URLTextChanged(QStringLiteral("ftp://bob:*******@h2/pub/"));
    EXPECT_EQ(m.Password(), "se/cr#t");
    EXPECT_EQ(m.Host(), "h2");
    // A password typed over the mask is taken as typed.
    m.URLTextChanged(QStringLiteral("ftp://bob:new@h2/pub/"));
    EXPECT_EQ(m.Password(), "new");

    // With hiding off, the shown text is the real text.
    m.HidePasswords = false;
    EXPECT_EQ(m.ShownURLText(), m.URLText());
}

TEST(URLModel, RadioKeepsCredentialsTheUserTyped)
{
    TURLModel m = Started();
    m.PartEdited(TURLPart::Host, QStringLiteral("h"));
    m.PartEdited(TURLPart::UserName, QStringLiteral("bob"));
    m.PartEdited(TURLPart::Password, QStringLiteral("pw"));
    // Switching to HTTP and back keeps the typed user and password. A switch to anonymous would
    // replace them.
    m.TypeChosen(TURLType::HTTP);
    EXPECT_EQ(m.URLText(), "http://bob:pw@h");
    EXPECT_EQ(m.Part(TURLPart::UserName), "bob");
    m.TypeChosen(TURLType::FTP);
    EXPECT_EQ(m.Part(TURLPart::Password), "pw");
}

TEST(URLHistory, MovesCapsAndDropsPasswords)
{
    QStringList history;
    // 25 adds leave URLHistoryMax entries, with the last added first.
    for (int i = 0; i < 25; ++i)
        history = AddToURLHistory(history, QStringLiteral("ftp://h%1/").arg(i));
    EXPECT_EQ(history.size(), URLHistoryMax);
    EXPECT_EQ(history.first(), "ftp://h24/");
    // A case-insensitive match replaces the earlier entry and moves to the top in its new
    // spelling.
    history = AddToURLHistory(history, QStringLiteral("FTP://H10/"));
    EXPECT_EQ(history.size(), URLHistoryMax);
    EXPECT_EQ(history.first(), "FTP://H10/");
    EXPECT_EQ(history.count(QStringLiteral("ftp://h10/")), 0);

    // The password is dropped before storing, and the user name stays.
    history = AddToURLHistory(history, QStringLiteral("ftp://bob:p%40ss@h/x/"));
    EXPECT_EQ(history.first(), "ftp://bob@h/x/");
    // Only the credential part before the host is touched, so an "@" later in the path stays. A
    // URL without credentials is unchanged.
    EXPECT_EQ(URLWithoutPassword(QStringLiteral("ftp://bob@h/a:b@c")), "ftp://bob@h/a:b@c");
    EXPECT_EQ(URLWithoutPassword(QStringLiteral("http://h/")), "http://h/");
}

} // namespace
