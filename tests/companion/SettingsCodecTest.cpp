// The byte format of "FTPSettings.dat": five site records of four length-prefixed strings.
#include "core/Archive.h"
#include "core/SettingsStore.h"
#include "core/SiteSettings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A storing CArchive appends the length prefix and the text to bytes.
std::string Encoded(const std::string& text)
{
    std::string bytes;
    CArchive ar(bytes);
    ar << text;
    return bytes;
}

// A loading CArchive reads from the stream and is given the stream's byte count as well.
std::string Decoded(const std::string& bytes)
{
    std::istringstream in(bytes);
    CArchive ar(in, bytes.size());
    std::string text;
    ar >> text;
    return text;
}

// Builds raw bytes from values 0 to 255, including ones with no printable form.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST(SettingsCodec, LengthPrefixesAtTheirBoundaries)
{
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // Lengths up to 254 take one byte. From 255 to 65533 the prefix is 0xFF then a 16-bit
    // little-endian length (300 is 0x012C, giving 2C 01). From 65534 on it is 0xFF, 0xFFFF, then a
    // 32-bit little-endian length (70000 is 0x00011170, giving 70 11 01 00).
    const Case cases[] = {
        {0, Bytes({0x00})},
        {1, Bytes({0x01})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {300, Bytes({0xFF, 0x2C, 0x01})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, 'x');
        const std::string bytes = Encoded(text);
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Decoded(bytes), text) << c.length;
    }
}

// The encoder writes 65534 in the 32-bit form, yet the 16-bit form FE FF is still decoded as
// 65534.
TEST(SettingsCodec, SixteenBitLengthOf65534IsReadAsIs)
{
    std::string bytes = Bytes({0xFF, 0xFE, 0xFF}) + std::string(65534, 'y');
    EXPECT_EQ(Decoded(bytes).size(), 65534u);
}

TEST(SettingsCodec, FiveEmptySitesAreTwentyZeroBytes)
{
    // Five empty sites give four zero-length prefixes of one byte each, so 5 × 4 = 20 bytes.
    TabPaneData sites[kSiteCount];
    const std::string bytes = EncodeSites({&sites[0], &sites[1], &sites[2], &sites[3], &sites[4]});
    EXPECT_EQ(bytes, std::string(20, '\0'));
}

TEST(SettingsCodec, SiteRecordHoldsAddressUserScrambledPasswordFolder)
{
    TabPaneData site;
    site.m_strAddress = "ftp.x.org";
    site.m_strUser = "bob";
    site.m_strPassword = "pw";
    site.m_strFolder = "/pub";
    std::string bytes;
    CArchive ar(bytes);
    site.Serialize(ar);
    // Fields are stored in the order address, user, password, folder; every password byte is
    // lowered by kPasswordShift, while its length prefix stays plain.
    const std::string expected = Bytes({9}) + "ftp.x.org" + Bytes({3}) + "bob"
                                 + Bytes({2, 'p' - kPasswordShift, 'w' - kPasswordShift}) + Bytes({4}) + "/pub";
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(site.m_strPassword, "pw") << "storing leaves the password in memory plain";

    std::istringstream in(bytes);
    CArchive loading(in, bytes.size());
    TabPaneData back;
    back.Serialize(loading);
    EXPECT_EQ(back.m_strAddress, "ftp.x.org");
    EXPECT_EQ(back.m_strUser, "bob");
    EXPECT_EQ(back.m_strPassword, "pw");
    EXPECT_EQ(back.m_strFolder, "/pub");
}

// All 256 byte values, including those that wrap around when shifted, must come back unchanged and
// keep the length.
TEST(SettingsCodec, EveryPasswordByteRoundTrips)
{
    TabPaneData site;
    for (int b = 0; b < 256; ++b)
        site.m_strPassword.push_back(static_cast<char>(b));
    TabPaneData copy;
    copy.m_strPassword = site.ScramblePassword();
    EXPECT_EQ(copy.m_strPassword.size(), 256u);
    EXPECT_NE(copy.m_strPassword, site.m_strPassword);
    EXPECT_EQ(copy.UnscramblePassword(), site.m_strPassword);
}

TEST(SettingsCodec, DamagedRecordKeepsWhatWasRead)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string address, user, password, folder;
    };
    const std::string pw = Bytes({2, 'p' - kPasswordShift, 'w' - kPasswordShift});
    // A throwing Serialize keeps the fields read before the damage and leaves the rest untouched.
    // A field cut short is never assigned, so the address in the second case stays "old". The 4
    // GiB length and the 16-bit length past the end throw without consuming any text.
    const Case cases[] = {
        {"empty file", "", "old", "old", "old", "old"},
        {"ends inside the address", Bytes({5}) + "ab", "old", "old", "old", "old"},
        {"ends after the user", Bytes({1}) + "h" + Bytes({1}) + "u", "h", "u", "old", "old"},
        {"ends after the password", Bytes({1}) + "h" + Bytes({1}) + "u" + pw, "h", "u", "pw", "old"},
        {"a 4 GiB length", Bytes({1}) + "h" + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + "zz", "h", "old",
         "old", "old"},
        {"a 16-bit length past the end", Bytes({0xFF, 0x00, 0x10}) + "abc", "old", "old", "old", "old"},
    };
    for (const Case& c : cases) {
        TabPaneData site;
        // Starting every field at "old" shows exactly which ones the failed load overwrote.
        site.m_strAddress = site.m_strUser = site.m_strFolder = "old";
        site.m_strPassword = "old";
        std::istringstream in(c.bytes);
        CArchive ar(in, c.bytes.size());
        EXPECT_THROW(site.Serialize(ar), CArchiveException) << c.what;
        EXPECT_EQ(site.m_strAddress, c.address) << c.what;
        EXPECT_EQ(site.m_strUser, c.user) << c.what;
        EXPECT_EQ(site.m_strPassword, c.password) << c.what;
        EXPECT_EQ(site.m_strFolder, c.folder) << c.what;
    }
}

} // namespace
