// Extraction of appended archives: archives made by the real archiver with
// every method it offers, and hand-made or damaged ones for every failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

#include "archive_samples.h"
#include "extractor.h"
#include "sfx_test_support.h"

namespace {

using namespace sfxtest;

// Fixture shared by every archive test. The static sources_ is set once per suite, and only when
// the build left its stamp file. When sources_ is empty, SetUp skips each test, including the ones
// that build their archives by hand. Each test gets its own ScratchDir work_ and its own
// Extractor, and that Extractor is reused by every Extract call the test makes.
class ArchiveTest : public ::testing::Test {
protected:
    // The samples and their archives are packed when the tests are built.
    static void SetUpTestSuite()
    {
        // The stamp file is taken to mean that the samples and their archives were built. Without
        // it, sources_ stays empty.
        if (fs::exists(SFX_SAMPLES_STAMP))
            sources_ = SFX_SAMPLES_DIR;
    }
    void SetUp() override
    {
        // Skipping here, rather than failing, keeps a build without the archiver green.
        if (sources_.empty())
            GTEST_SKIP() << "lha (jlha-utils) was not installed when the tests were built";
    }

    // Archive and Source read from the same folder. They differ only in what the caller means to
    // read.
    static std::string Archive(const std::string& name) { return ReadFile(sources_ / name); }
    static std::string Source(const std::string& name) { return ReadFile(sources_ / name); }

    // Extracts an installer made of the archive into a fresh folder.
    bool Extract(const std::string& archive, ScriptedUi& ui)
    {
        // The installer is rewritten with the given archive on every call.
        WriteInstaller(work_ / "installer", archive);
        // The output folder is emptied and recreated on every call. Output and the folder checks
        // therefore see only what the latest extraction left.
        fs::remove_all(work_ / "out");
        fs::create_directory(work_ / "out");
        // Returns the extractor's own verdict. Any files written before a failure stay in the out
        // folder, and several tests inspect them.
        return extractor_->extractArchive(ui, (work_ / "installer").c_str(), (work_ / "out").c_str());
    }
    bool Extract(const std::string& archive)
    {
        ScriptedUi ui;
        return Extract(archive, ui);
    }
    // Reads from the folder of the most recent Extract call.
    std::string Output(const std::string& name) { return ReadFile(work_ / "out" / name); }

    static fs::path sources_;
    ScratchDir work_;
    // One extractor serves every Extract call within a test. A later call must not depend on what
    // an earlier one left behind.
    std::unique_ptr<korvande::Extractor> extractor_ = std::make_unique<korvande::Extractor>();
};

// Out-of-class definition of the static path. It starts empty, which SetUp treats as samples not
// being built.
fs::path ArchiveTest::sources_;

// Compares contents without printing them whole.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    // On a match, nothing is printed. On a mismatch, only the two sizes and the first differing
    // offset appear.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // at ends at the first unequal byte, or at the shorter length when one string is a prefix of
    // the other. For "abc" against "abd" it ends at 2, and for "ab" against "abc" it also ends at
    // 2.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                         << ", first difference at " << at;
}

// Finds the member with the given name and returns its 5-character method field. Per the level-1
// layout read here, byte 21 of a header is the name length, the name starts at 22 and the method
// sits at offsets 2 to 6. Returns an empty string when no member has that name.
std::string MethodOf(const std::string& archive, const std::string& name)
{
    for (size_t at : MemberOffsets(archive)) {
        // The length byte is cast to uint8_t so that lengths above 127 do not turn negative.
        const size_t nameLength = static_cast<uint8_t>(archive[at + 21]);
        if (archive.compare(at + 22, nameLength, name) == 0)
            return archive.substr(at + 2, 5);
    }
    return "";
}

TEST_F(ArchiveTest, ExtractsEveryMethodByteForByte)
{
    // Each archive built from the samples is paired with the method its big.txt member must carry.
    // The check shows that each archive really exercises a different decoder.
    const std::map<std::string, std::string> expectedMethod = {
        {"c1z.lzh", "-lh0-"}, {"c1.lzh", "-lh5-"}, {"c1o6.lzh", "-lh6-"}};
    // Every sample archive goes through the whole check set: method, bytes, time stamps and UI
    // reports.
    for (const auto& [archiveName, method] : expectedMethod) {
        SCOPED_TRACE(archiveName);
        const std::string archive = Archive(archiveName);
        EXPECT_EQ(MethodOf(archive, "big.txt"), method);
        ScriptedUi ui;
        ASSERT_TRUE(Extract(archive, ui));
        for (const auto& [name, data] : SampleFiles()) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(SameBytes(Output(name), data));
            // The member's time stamp (local time, 2-second steps) is kept.
            struct stat extracted, source;
            // The sources' own time stamps are the reference, so both files are stat'ed.
            ASSERT_EQ(stat((work_ / "out" / name).c_str(), &extracted), 0);
            ASSERT_EQ(stat((sources_ / name).c_str(), &source), 0);
            // A difference of up to 2 seconds is allowed, matching the 2-second steps of the
            // stored time.
            EXPECT_LE(std::abs(static_cast<long>(extracted.st_mtime - source.st_mtime)), 2);
        }
        // Expects exactly one status line per member extracted.
        EXPECT_EQ(ui.statuses.size(), SampleFiles().size());
        EXPECT_TRUE(ui.errors.empty());
        // Progress may repeat a value but must never go back.
        for (size_t i = 1; i < ui.progress.size(); ++i)
            EXPECT_GE(ui.progress[i], ui.progress[i - 1]);
        ASSERT_FALSE(ui.progress.empty());
        // The last progress value must not exceed 100.
        EXPECT_LE(ui.progress.back(), 100);
    }
    // The far copies really were coded as matches beyond 8 KiB.
    EXPECT_EQ(MethodOf(Archive("far6.lzh"), "far.bin"), "-lh6-");
    // The size bound shows that the far copies were packed as matches rather than stored as
    // literals.
    EXPECT_LT(Archive("far6.lzh").size(), 35000u);
}

TEST_F(ArchiveTest, Lh4IsDecodedLikeLh5)
{
    std::string archive = Archive("small.lzh");
    // at() throws if the archive has no member, so a missing sample fails loudly.
    const size_t at = MemberOffsets(archive).at(0);
    ASSERT_EQ(archive.substr(at + 2, 5), "-lh5-");
    // Offset 5 is the digit in "-lh5-". The header checksum is fixed afterwards, so that only the
    // method changes.
    archive[at + 5] = '4';
    // Without this the checksum check would reject the header, and the test would not reach the
    // method at all.
    FixChecksum(archive, at);
    ASSERT_TRUE(Extract(archive));
    EXPECT_TRUE(SameBytes(Output("text.txt"), Source("text.txt")));
}

TEST_F(ArchiveTest, Lh6DataDeclaredLh5Fails)
{
    // far6.lzh holds a stream that only decodes as -lh6-. Declared -lh5-, it must be rejected
    // rather than decoded into wrong bytes.
    std::string archive = Archive("far6.lzh");
    const size_t at = MemberOffsets(archive).at(0);
    archive[at + 5] = '5';
    FixChecksum(archive, at);
    EXPECT_FALSE(Extract(archive));
}

// The archive as another system's archiver writes it: each base header names
// that system and starts its chain with one more extended header.
std::string WithExtraExtendedHeader(const std::string& archive, char system, const std::string& typeAndData)
{
    // The rebuilt archive is assembled member by member in out.
    std::string out;
    size_t end = 0;
    for (size_t at : MemberOffsets(archive)) {
        // Byte 0 counts the header bytes after the first two, so a base header spans 2 + size
        // bytes. The next-extended-header size field is its last two bytes, at size and size + 1.
        const size_t size = static_cast<uint8_t>(archive[at]);
        const size_t nameLength = static_cast<uint8_t>(archive[at + 21]);
        // A copy of the whole base header, which is edited and re-checksummed below.
        std::string base = archive.substr(at, 2 + size);
        const std::string extended = typeAndData + base.substr(size, 2); // chained to the old first
        // added counts the type byte, the data and the 2-byte size field. For the empty variant
        // "\xee" it is 3.
        const uint32_t added = static_cast<uint32_t>(extended.size());
        // The base now points at the new extended header, which in turn points at whatever the
        // base pointed to before.
        base[size] = static_cast<char>(added & 0xFF);
        base[size + 1] = static_cast<char>(added >> 8);
        // Offset 24 + nameLength is the system byte, which follows the name and its 2-byte CRC.
        base[24 + nameLength] = system;
        uint32_t packed = 0;
        // Reads the little-endian packed size at offsets 7 to 10. In a level-1 header this size
        // also covers the extended headers, so it must grow by added.
        for (int i = 3; i >= 0; --i)
            packed = packed << 8 | static_cast<uint8_t>(base[7 + i]);
        for (int i = 0; i < 4; ++i)
            base[7 + i] = static_cast<char>((packed + added) >> (8 * i));
        // The checksum is fixed only after all edits, because it covers the edited bytes.
        FixChecksum(base, 0);
        // The old extended chain and the data follow unchanged. Together they are exactly the old
        // packed size in bytes.
        out += base + extended + archive.substr(at + 2 + size, packed);
        // end tracks where the last member stops, so that whatever follows it (such as the end
        // mark) is kept.
        end = at + 2 + size + packed;
    }
    return out + archive.substr(end);
}

TEST_F(ArchiveTest, UnknownExtendedHeadersAreSkippedBySize)
{
    // An OS-9 archiver's level-1 headers carry its file descriptor in an
    // extended header of type 0xCC; further systems use other types.
    const std::string os9("\xcc\x13\x00\x00\xc3\x16\x00\x0f\x00\xcc\x18\x07\x09\x03\x01\x16\x00\x13\x00\x00\x00", 21);
    // Three kinds of extra header: a real system's header, a 3001-byte unknown one, and one that
    // is only a type byte.
    const struct {
        const char* what;
        char system;
        std::string extended;
    } variants[] = {
        {"OS-9/68k", 'K', os9},
        {"a large unknown header", 'U', "\x7e" + Noise(3000, 8)},
        {"an empty unknown header", 'M', "\xee"},
    };
    // Both a stored archive and a packed one are tested, since the data offset after the headers
    // matters to both.
    for (const char* name : {"c1z.lzh", "c1.lzh"}) {
        for (const auto& variant : variants) {
            SCOPED_TRACE(std::string(name) + ", " + variant.what);
            const std::string archive = WithExtraExtendedHeader(Archive(name), variant.system, variant.extended);
            // If the member count stays the same, the rewritten packed sizes still let
            // MemberOffsets walk from member to member.
            ASSERT_EQ(MemberOffsets(archive).size(), SampleFiles().size());
            ASSERT_TRUE(Extract(archive));
            for (const auto& [file, data] : SampleFiles())
                EXPECT_TRUE(SameBytes(Output(file), data)) << file;
        }
    }
}

// Archives are made by the real archiver, from files it is given at test time.
TEST_F(ArchiveTest, RejectsHeadersAndMethodsItCannotRead)
{
    ScratchDir dir;
    WriteFile(dir / "a.txt", Text(3000, 9));
    fs::create_directory(dir / "sub");
    WriteFile(dir / "sub" / "b.txt", "in a folder");
    WriteFile(dir / "SETUP.EXE", "#!/bin/sh\n");
    struct Case {
        const char* command;
        std::vector<std::string> names;
        bool extracts;
    };
    // Only the last case may extract. The leading "./" must be dropped rather than taken as a
    // folder.
    const Case cases[] = {
        {"c0", {"a.txt"}, false},               // header level 0
        {"c2", {"a.txt"}, false},               // header level 2
        {"c1o7", {"a.txt"}, false},             // -lh7-
        {"c1", {"sub"}, false},                 // a folder entry, -lhd-
        {"c1", {"sub/b.txt"}, false},           // a member in a subfolder
        {"c1", {"./SETUP.EXE", "a.txt"}, true}, // "." is no subfolder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.names[0]);
        // Each case starts with no archive on disk, so the archive holds only that case's names.
        fs::remove(dir / "t.lzh");
        ASSERT_TRUE(Lha(dir.path(), c.command, "t.lzh", c.names));
        EXPECT_EQ(Extract(ReadFile(dir / "t.lzh")), c.extracts);
    }
    // The out folder is the one left by the last case, the one that extracts. SETUP.EXE must land
    // at its top level.
    EXPECT_EQ(Output("SETUP.EXE"), "#!/bin/sh\n");
}

TEST_F(ArchiveTest, DamagedArchivesFail)
{
    const std::string good = Archive("small.lzh");
    const size_t first = MemberOffsets(good).at(0);
    struct Case {
        const char* what;
        std::string archive;
    };
    std::vector<Case> cases;
    std::string archive = good;
    // Raises the header checksum by one while the header itself stays intact.
    archive[first + 1] = static_cast<char>(archive[first + 1] + 1);
    cases.push_back({"checksum off by one", archive});
    archive = good;
    const size_t size = static_cast<uint8_t>(good[first]);
    // With a name of n bytes, size is 25 + n and the CRC starts at 22 + n, which is size - 3. For
    // text.txt, n = 8 and size = 33, so the byte at 30 is flipped.
    archive[first + size - 3] ^= 0x01; // the CRC field, with a fixed checksum
    FixChecksum(archive, first);
    cases.push_back({"wrong CRC", archive});
    archive = good;
    archive[first + 2 + 1] = 'x'; // "-lh5-" becomes "-xh5-"
    FixChecksum(archive, first);
    cases.push_back({"unknown method", archive});
    archive = good;
    // size - 24 is n + 1, one byte longer than the real name. For text.txt that is 9, so the name
    // reaches the first CRC byte.
    archive[first + 21] = static_cast<char>(size - 24); // name runs into the CRC field
    FixChecksum(archive, first);
    cases.push_back({"name longer than its header", archive});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must make extraction fail.
        EXPECT_FALSE(Extract(c.archive));
        // A wrong CRC is found after the file has been written in full.
        if (std::string(c.what) == "wrong CRC") {
            // The file is complete on disk even though extraction reports failure.
            EXPECT_TRUE(SameBytes(Output("text.txt"), Source("text.txt")));
        }
    }
}

TEST_F(ArchiveTest, TruncatedAnywhereFailsUnlessAtAMemberBoundary)
{
    std::string good = Archive("small.lzh");
    // The archive is checked to end in its end mark before that mark is removed.
    ASSERT_EQ(good.back(), '\0'); // the archive's end mark
    good.pop_back();
    // After the end mark is dropped, a stored member is appended, so the archive has no end mark
    // and yet is complete.
    good += StoredMember("tail.bin", Noise(300, 3));
    // A cut exactly at a member's start leaves only whole members. Like an archive with nothing
    // appended, that must succeed.
    std::vector<size_t> boundaries = MemberOffsets(good);
    // Every cut from 1 byte up to one byte short of the whole is tried. Any cut inside a header or
    // its data must fail.
    for (size_t length = 1; length < good.size(); ++length) {
        const bool atBoundary = std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
        SCOPED_TRACE(length);
        ASSERT_EQ(Extract(good.substr(0, length)), atBoundary);
    }
}

TEST_F(ArchiveTest, HandMadeMembers)
{
    struct Case {
        const char* what;
        std::string archive;
        bool extracts;
    };
    // Every member made by this helper holds the same 4 bytes of data, so only its name varies.
    auto named = [](const std::string& name) { return StoredMember(name, "data"); };
    HandMember withExtended;
    withExtended.name = "first.txt";
    withExtended.packed = "first";
    withExtended.originalSize = 5;
    // The header carries the CRC of the stored bytes, so the member passes its CRC check.
    withExtended.crc = Crc16Of("first");
    withExtended.extended = {std::string("\x00\x12\x34", 3), std::string("\x40\x20\x00", 3),
                             std::string("\x54\x01\x02\x03\x04", 5)};
    HandMember level0 = withExtended;
    level0.extended.clear();
    level0.level = 0;
    HandMember folder = withExtended;
    // One extended header of type 2 naming a folder. The member must then be refused.
    folder.extended = {std::string("\x02sub\xFF", 5)};

    std::string shortExtended = BuildMember(withExtended);
    // The first extended header claims 1 byte: less than its own size field.
    const size_t headerSize = static_cast<uint8_t>(shortExtended[0]);
    // A size of 1 cannot even cover the 2-byte size field. Taken as it stands, it would never move
    // the reader forward.
    shortExtended[headerSize] = 1;
    shortExtended[headerSize + 1] = 0;
    FixChecksum(shortExtended, 0);
    std::string hugeExtended = BuildMember(withExtended);
    // A size of 0x7FF0 (32752) runs far past the member's few packed bytes.
    hugeExtended[headerSize] = static_cast<char>(0xF0); // more than the packed size
    hugeExtended[headerSize + 1] = 0x7F;
    FixChecksum(hugeExtended, 0);

    const std::vector<Case> cases = {
        {"plain name", named("plain.txt"), true},
        {"extended headers skipped, next member found",
         BuildMember(withExtended) + StoredMember("second.txt", "second"), true},
        {"empty member with CRC 0", StoredMember("empty.txt", ""), true},
        {"backslash in the name", named("sub\\file.txt"), false},
        {"slash in the name", named("sub/file.txt"), false},
        {"colon in the name", named("c:file.txt"), false},
        {"dot", named("."), false},
        {"dot dot", named(".."), false},
        {"empty name", named(""), false},
        {"level 0 header", BuildMember(level0), false},
        {"folder in an extended header", BuildMember(folder), false},
        {"extended header shorter than its size field", shortExtended, false},
        {"extended header beyond the packed size", hugeExtended, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Extract(c.archive), c.extracts);
    }
    // Checks the contents, not only the verdict, of the two cases whose files should exist.
    ASSERT_TRUE(Extract(BuildMember(withExtended) + StoredMember("second.txt", "second")));
    EXPECT_EQ(Output("first.txt"), "first");
    EXPECT_EQ(Output("second.txt"), "second");
    ASSERT_TRUE(Extract(StoredMember("empty.txt", "")));
    EXPECT_TRUE(fs::exists(work_ / "out" / "empty.txt"));
    // An empty member must still create its file, with length 0.
    EXPECT_EQ(fs::file_size(work_ / "out" / "empty.txt"), 0u);
}

TEST_F(ArchiveTest, DeclaredSizeBeyondThePackedDataFailsWithoutWritingIt)
{
    // The size field is raised far past what the member's data can give; a
    // following member supplies bytes that a stored member must not take.
    const auto withSize = [](std::string archive, uint32_t size) {
        // Writes the little-endian original size at offsets 11 to 14, then fixes the checksum so
        // that only this field differs.
        const size_t at = MemberOffsets(archive).at(0);
        for (int i = 0; i < 4; ++i)
            archive[at + 11 + i] = static_cast<char>(size >> (8 * i));
        FixChecksum(archive, at);
        return archive;
    };
    std::string packed = Archive("small.lzh");
    // The first member is followed by a member of 70000 bytes, enough to satisfy any wrong read
    // past the real data.
    packed.pop_back(); // its end mark: another member follows
    const std::string next = StoredMember("next.bin", Noise(70000, 4));
    struct Case {
        const char* what;
        std::string archive;
        const char* name;
    };
    const Case cases[] = {
        {"-lh5- member declared 10 MB", withSize(packed + next, 10000000), "text.txt"},
        {"-lh5- member declared one byte more", withSize(packed + next, 23001), "text.txt"},
        {"stored member declared larger", withSize(StoredMember("s.bin", "abc") + next, 40000), "s.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Extract(c.archive));
        const fs::path written = work_ / "out" / c.name;
        // At most one 32768-byte chunk may be written before the shortfall is found. The declared
        // size is never written out.
        EXPECT_LE(fs::exists(written) ? fs::file_size(written) : 0, 32768u);
    }
}

TEST_F(ArchiveTest, NamesAreSafeToShowAndUnique)
{
    auto named = [](const std::string& name) { return StoredMember(name, "data"); };
    // The end mark of the first copy is removed, so every name of small.lzh then appears twice.
    std::string twice = Archive("small.lzh");
    twice.pop_back(); // its end mark
    twice += Archive("small.lzh");
    struct Case {
        const char* what;
        std::string archive;
        bool extracts;
    };
    // Enough names that the set of names grows several times over.
    std::string many;
    // 1000 distinct names, enough to make the set of seen names grow repeatedly.
    for (int i = 0; i < 1000; ++i)
        many += named("member" + std::to_string(i) + ".txt");
    // Names carrying control bytes, C1 bytes in any encoding or a name before a NUL must fail. So
    // must any repeat of a name, ignoring letter case.
    const std::vector<Case> cases = {
        {"escape", named("\x1b[31mred"), false},
        {"C1 escape introducer",
         named("\x9b"
               "31mred"),
         false},
        {"C1 next-line byte",
         named("a\x85"
               "b"),
         false},
        {"C1 escape introducer in UTF-8",
         named("\xc2\x9b"
               "31m"),
         false},
        {"C1 in an overlong UTF-8 form",
         named("\xe0\x82\x9b"
               "31m"),
         false},
        {"only a comment after a NUL", named(std::string("\0comment", 8)), false},
        {"UTF-8 letters", named("caf\xc3\xa9-\xe2\x82\xac.txt"), true},
        {"Latin-1 letters", named("caf\xe9.txt"), true},
        {"two members of the same name", named("SETUP.EXE") + named("SETUP.EXE"), false},
        {"the same name in another case", named("SETUP.EXE") + named("setup.exe"), false},
        {"two names", named("a.txt") + named("b.txt"), true},
        {"the archiver's members twice over", twice, false},
        {"a thousand names", many, true},
        {"a thousand names, then one of them in another case", many + named("MEMBER123.TXT"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Extract(c.archive), c.extracts);
    }

    // Archivers on some systems put a comment after a NUL in the name field.
    ASSERT_TRUE(Extract(StoredMember(std::string("SETUP.EXE\0made on a 68000", 25), "setup")));
    EXPECT_EQ(Output("SETUP.EXE"), "setup");
    // Only one entry is created: the part after the NUL never becomes a second file or part of the
    // name.
    EXPECT_EQ(std::distance(fs::directory_iterator(work_ / "out"), fs::directory_iterator()), 1);

    // A second SETUP.EXE does not replace the first.
    EXPECT_FALSE(Extract(StoredMember("SETUP.EXE", "first") + StoredMember("Setup.Exe", "second")));
    // Extraction stops at the repeated name before overwriting the first file.
    EXPECT_EQ(Output("SETUP.EXE"), "first");
    EXPECT_FALSE(fs::exists(work_ / "out" / "Setup.Exe"));
}

TEST_F(ArchiveTest, NothingAppendedIsAnEmptyArchive)
{
    ScriptedUi ui;
    // An empty archive succeeds without creating anything.
    EXPECT_TRUE(Extract("", ui));
    EXPECT_TRUE(fs::is_empty(work_ / "out"));
    // With no members, progress is never reported.
    EXPECT_TRUE(ui.progress.empty());
}

TEST_F(ArchiveTest, WritesInChunksWithProgressAndCancelChecks)
{
    // 70000 bytes is written as chunks of 32768, 32768 and 4464. That gives three progress reports
    // and three cancel checks.
    const std::string data = Noise(70000, 11);
    ScriptedUi ui;
    ASSERT_TRUE(Extract(StoredMember("big.bin", data), ui));
    EXPECT_TRUE(SameBytes(Output("big.bin"), data));
    // One status line names the member. Progress reports are not repeated as status lines.
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Extracting : big.bin"});
    EXPECT_EQ(ui.progress.size(), 3u);
    EXPECT_EQ(ui.cancelChecks, 3);
    // Progress starts at 0 before the first chunk.
    EXPECT_EQ(ui.progress.front(), 0);

    ScriptedUi cancelling;
    // The check before the second chunk cancels, so only the first chunk is on disk.
    cancelling.cancelAfter = 1;
    EXPECT_FALSE(Extract(StoredMember("big.bin", data), cancelling));
    EXPECT_EQ(cancelling.cancelChecks, 2);
    // The partial file stays at one chunk, 32768 bytes.
    EXPECT_EQ(fs::file_size(work_ / "out" / "big.bin"), 32768u);
}

// Damaged packed data must only ever fail: run under the sanitizers, any
// read or write outside the decoder's tables shows up here.
TEST_F(ArchiveTest, DamagedPackedDataNeverEscapesTheDecoder)
{
    // The fixed seed makes every round reproducible.
    std::mt19937 random(20261214);
    for (const char* name : {"small.lzh", "far6.lzh"}) {
        const std::string good = Archive(name);
        const size_t first = MemberOffsets(good).at(0);
        // Damage starts 5 bytes into the data that follows the first base header.
        const size_t dataStart = first + 2 + static_cast<uint8_t>(good[first]) + 5;
        // Damage stops at the next member, or short of the final end-mark byte when there is only
        // one member.
        const size_t dataEnd = MemberOffsets(good).size() > 1 ? MemberOffsets(good)[1] : good.size() - 1;
        for (int round = 0; round < 150; ++round) {
            std::string archive = good;
            // Each round makes 1 to 8 changes.
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i) {
                const size_t at = dataStart + random() % (dataEnd - dataStart);
                // A third of the changes write a random byte. The rest flip a single bit.
                archive[at] = static_cast<char>(random() % 3 == 0 ? random() : archive[at] ^ (1 << random() % 8));
            }
            SCOPED_TRACE(round);
            // Damage the decoder survives is still caught by the CRC check.
            EXPECT_FALSE(Extract(archive));
        }
    }
}

} // namespace
