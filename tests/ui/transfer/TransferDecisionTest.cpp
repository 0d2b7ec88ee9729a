/*
 * Checks what TTransferDecider decides for an existing target, which is whether to skip and, if
 * not, where to start, along with exactly which questions ScriptedPrompts was asked. The table
 * test starts every row from the options DecisionOptionsFrom builds out of a default TOptions,
 * changes a field or two, and gives each row its own script and decider. The later tests keep one
 * decider over several Decide calls. They show that to-all answers last until Reset and that
 * restart and overwrite to-all answers are held apart. The last test checks ChooseTransferType
 * against the default text extensions.
 */
#include "ui/transfer/FileTimes.h"
#include "engine/transfer/TransferItem.h"
#include "ui/transfer/TransferDecision.h"
#include "ui/transfer/TransferOptions.h"

#include "tests/ui/transfer/ScriptedPrompts.h"

#include <gtest/gtest.h>


namespace {

using ui::TDecisionOptions;
using ui::TFileFacts;
using ui::TTransferDecider;
using ui::TTransferDecision;

using namespace testsupport::answers;
using testsupport::ScriptedPrompts;

TDecisionOptions Defaults()
{
    TDecisionOptions o = ui::DecisionOptionsFrom(ui::TOptions{}); // TryToResume 1, both confirmations on
    return o;
}

// Both dates default to the same value, so cases under NoXferOlder see equal times unless they
// pass their own.
TFileFacts File(const std::string& name, std::int64_t source, std::int64_t existing, double sourceDate = 45000.5,
                double existingDate = 45000.5)
{
    return TFileFacts{name, source, sourceDate, existing, existingDate, {}};
}

// In each row, options is applied to a copy of Defaults, canResume goes to Decide as given,
// answers is the script, and asked lists the expected questions in order.
struct DecisionCase {
    const char* what;
    std::function<void(TDecisionOptions&)> options;
    TFileFacts file;
    bool canResume;
    std::deque<int> answers;
    TTransferDecision expected;
    std::vector<std::string> asked;
};

// The first field is set only on a skip; a resume carries the existing size as its position, e.g.
// ResumeAt(40) for a 40-byte target of a 100-byte source.
const TTransferDecision Skip{true, 0};
const TTransferDecision FromStart{false, 0};
TTransferDecision ResumeAt(std::int64_t at)
{
    return {false, at};
}

TEST(TransferDecision, OneFileWithScriptedAnswers)
{
    const auto none = [](TDecisionOptions&) {};
    // A target smaller than the source (100 against 40) can be resumed; a larger one (40 against
    // 100) can only be replaced, so Recover is neither offered nor honoured; an empty one is
    // replaced without a question; and the last row carries sizes past 4 GiB through intact.
    const DecisionCase cases[] = {
        // A text type is not resumed under "binary files only"; sending it again
        // replaces the target, so the overwrite prompt asks first.
        {"text file, binary-only resume",
         none,
         File("a.txt", 100, 40),
         true,
         {Yes},
         FromStart,
         {"overwrite:a.txt+recover"}},
        {"text file, no overwrite confirmation",
         [](TDecisionOptions& o) { o.ConfirmOverwrites = false; },
         File("a.txt", 100, 40),
         true,
         {},
         FromStart,
         {}},
        {"text file, resume all",
         [](TDecisionOptions& o) { o.TryToResume = 2; },
         File("a.txt", 100, 40),
         true,
         {Yes},
         ResumeAt(40),
         {"restart:a.txt"}},
        {"extension case ignored", none, File("A.TXT", 100, 40), true, {No}, Skip, {"overwrite:A.TXT+recover"}},
        {"binary file resumed on Yes", none, File("a.bin", 100, 40), true, {Yes}, ResumeAt(40), {"restart:a.bin"}},
        {"binary file from start on No", none, File("a.bin", 100, 40), true, {No}, FromStart, {"restart:a.bin"}},
        {"restart prompt closed skips", none, File("a.bin", 100, 40), true, {Closed}, Skip, {"restart:a.bin"}},
        {"resume unconfirmed",
         [](TDecisionOptions& o) { o.ConfirmRestarts = false; },
         File("a.bin", 100, 40),
         true,
         {},
         ResumeAt(40),
         {}},
        {"server cannot resume: no Recover", none, File("a.bin", 100, 40), false, {Recover}, Skip, {"overwrite:a.bin"}},
        {"resume off, Recover chosen",
         [](TDecisionOptions& o) { o.TryToResume = 0; },
         File("a.bin", 100, 40),
         true,
         {Recover},
         ResumeAt(40),
         {"overwrite:a.bin+recover"}},
        {"larger target: no Recover", none, File("a.bin", 40, 100), true, {Yes}, FromStart, {"overwrite:a.bin"}},
        {"Recover not offered is not taken", none, File("a.bin", 40, 100), true, {Recover}, Skip, {"overwrite:a.bin"}},
        {"overwrite No", none, File("a.bin", 40, 100), true, {No}, Skip, {"overwrite:a.bin"}},
        {"overwrite closed", none, File("a.bin", 40, 100), true, {Closed}, Skip, {"overwrite:a.bin"}},
        {"empty target replaced silently", none, File("a.bin", 40, 0), true, {}, FromStart, {}},
        {"overwrite unconfirmed",
         [](TDecisionOptions& o) { o.ConfirmOverwrites = false; },
         File("a.bin", 40, 100),
         true,
         {},
         FromStart,
         {}},
        {"not newer, same size: skipped",
         [](TDecisionOptions& o) { o.NoXferOlder = true; },
         File("a.bin", 50, 50, 45000.0, 45000.0),
         true,
         {},
         Skip,
         {}},
        {"older, same size: skipped",
         [](TDecisionOptions& o) { o.NoXferOlder = true; },
         File("a.bin", 50, 50, 44000.0, 45000.0),
         true,
         {},
         Skip,
         {}},
        {"newer, same size: offered",
         [](TDecisionOptions& o) { o.NoXferOlder = true; },
         File("a.bin", 50, 50, 45001.0, 45000.0),
         true,
         {Yes},
         FromStart,
         {"overwrite:a.bin"}},
        {"not newer, other size: offered",
         [](TDecisionOptions& o) { o.NoXferOlder = true; },
         File("a.bin", 50, 60, 45000.0, 45000.0),
         true,
         {No},
         Skip,
         {"overwrite:a.bin"}},
        {"sizes past 4 GiB",
         none,
         File("big.iso", 6'000'000'000, 5'000'000'000),
         true,
         {Yes},
         ResumeAt(5'000'000'000),
         {"restart:big.iso"}},
    };
    for (const DecisionCase& c : cases) {
        TDecisionOptions options = Defaults();
        // Each row gets a fresh script and decider, so no to-all answer carries into the next
        // case.
        c.options(options);
        ScriptedPrompts prompts(c.answers);
        TTransferDecider decider(options, prompts);
        EXPECT_EQ(decider.Decide(c.file, c.canResume), c.expected) << c.what;
        EXPECT_EQ(prompts.asked, c.asked) << c.what;
    }
}

TEST(TransferDecision, ToAllAnswersHoldForTheBatchOnly)
{
    // NoToAll on the first overwrite question skips a.bin and, unasked, the rest of the batch,
    // even a text file; after Reset the scripted Yes answers a new question.
    ScriptedPrompts prompts({NoToAll, Yes});
    TTransferDecider decider(Defaults(), prompts);
    EXPECT_EQ(decider.Decide(File("a.bin", 10, 20), true), Skip);
    EXPECT_EQ(decider.Decide(File("b.bin", 10, 20), true), Skip);
    EXPECT_EQ(decider.Decide(File("c.txt", 10, 20), true), Skip);
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"overwrite:a.bin"});
    decider.Reset(); // the next upload or download command asks again
    EXPECT_EQ(decider.Decide(File("a.bin", 10, 20), true), FromStart);
    EXPECT_EQ(prompts.asked.size(), 2u);
}

TEST(TransferDecision, YesToAllOverwritesTheRestWithoutAsking)
{
    // YesToAll makes the second overwrite, of a different size, go ahead unasked.
    ScriptedPrompts prompts({YesToAll});
    TTransferDecider decider(Defaults(), prompts);
    EXPECT_EQ(decider.Decide(File("a.bin", 10, 20), true), FromStart);
    EXPECT_EQ(decider.Decide(File("b.bin", 10, 30), true), FromStart);
    EXPECT_EQ(prompts.asked.size(), 1u);
}

TEST(TransferDecision, RestartAnswersToAllAreKeptApartFromOverwriteAnswers)
{
    // YesToAll given to a restart question resumes the next smaller target at its own size, while
    // the larger c.bin still gets an overwrite question and the scripted No skips it.
    ScriptedPrompts prompts({YesToAll, No});
    TTransferDecider decider(Defaults(), prompts);
    EXPECT_EQ(decider.Decide(File("a.bin", 100, 10), true), ResumeAt(10));
    EXPECT_EQ(decider.Decide(File("b.bin", 100, 20), true), ResumeAt(20)); // not asked
    EXPECT_EQ(decider.Decide(File("c.bin", 10, 20), true), Skip);          // overwrite still asks
    EXPECT_EQ(prompts.asked, (std::vector<std::string>{"restart:a.bin", "overwrite:c.bin"}));

    ScriptedPrompts noPrompts({NoToAll});
    // NoToAll on a restart question means start from zero for the rest, not skip.
    TTransferDecider noDecider(Defaults(), noPrompts);
    EXPECT_EQ(noDecider.Decide(File("a.bin", 100, 10), true), FromStart);
    EXPECT_EQ(noDecider.Decide(File("b.bin", 100, 20), true), FromStart);
    EXPECT_EQ(noPrompts.asked.size(), 1u);
}

TEST(TransferDecision, ADateKeptOnTheLocalCopyCountsAsTheSameTime)
{
    // A listing date (to the minute) set on the downloaded copy and read back.
    const double listed = 45000.0 + (14 * 60 + 37) / 1440.0;
    // readBack is listed after a trip through Unix time; the decider must count the two as the
    // same in either order, so the same-size file is skipped, while one second later is newer and
    // asked about.
    const double readBack = ui::DateTimeFromUnix(ui::UnixFromDateTime(listed));
    ui::TDecisionOptions options = Defaults();
    options.NoXferOlder = true;
    ScriptedPrompts prompts({Yes});
    TTransferDecider decider(options, prompts);
    EXPECT_EQ(decider.Decide(File("a.bin", 50, 50, listed, readBack), true), Skip);
    EXPECT_EQ(decider.Decide(File("a.bin", 50, 50, readBack, listed), true), Skip);
    EXPECT_EQ(decider.Decide(File("a.bin", 50, 50, listed + 1.0 / 86400, listed), true), FromStart); // a second later
    EXPECT_EQ(prompts.asked.size(), 1u);
}

TEST(TransferTypes, FromTheTransferModeAndTheTextExtensions)
{
    // In mode 0 the extension decides: a listed text extension in any case gives 1, while no
    // extension or a dot only in a folder part gives 2; the other rows expect modes 1 to 4 to give
    // their own number and mode 7 to give 2.
    const std::vector<std::string> types = ui::DefaultFileTypes();
    struct Case {
        const char* name;
        int mode;
        int type;
    } cases[] = {
        {"a.txt", 0, 1}, {"A.HTML", 0, 1}, {"a.bin", 0, 2}, {"README", 0, 2}, {"dir.txt/x", 0, 2},
        {"a.bin", 1, 1}, {"a.txt", 2, 2},  {"a.txt", 3, 3}, {"a.txt", 4, 4},  {"a.txt", 7, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::ChooseTransferType(c.name, c.mode, types), c.type) << c.name << " " << c.mode;
}

} // namespace
