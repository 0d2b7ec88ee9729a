#include "ui/model/SortKeys.h"

#include <QLocale>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <system_error>
#include <thread>

namespace ui {

namespace {

// Names are shared out among threads only when there are this many for each.
constexpr int NamesAThread = 20000;
constexpr unsigned MaxThreads = 8;

} // namespace

struct TSortKeys::Collator {
    UCollator* handle = nullptr;
    Collator() = default;
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;
    ~Collator()
    {
        if (handle)
            ucol_close(handle);
    }
    // A collator of the same settings for another thread (none when it cannot be made).
    std::unique_ptr<Collator> Clone() const
    {
        auto copy = std::make_unique<Collator>();
        if (handle) {
            UErrorCode status = U_ZERO_ERROR;
            copy->handle = ucol_clone(handle, &status);
            if (U_FAILURE(status))
                return nullptr;
        }
        return copy;
    }
};

TSortKeys::TSortKeys(const QString& Locale) : FCollator(std::make_unique<Collator>()), FParts(1)
{
    const QByteArray name = (Locale.isEmpty() ? QLocale().name() : Locale).toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    FCollator->handle = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        FCollator->handle = ucol_open("", &status); // the root order
    }
    if (FCollator->handle) {
        // Secondary strength: letters and accents count, case does not.
        ucol_setStrength(FCollator->handle, UCOL_SECONDARY);
    }
}

TSortKeys::~TSortKeys() = default;

void TSortKeys::AppendKey(const Collator& C, const QString& Text, TPart& Part)
{
    if (C.handle)
        AppendUtf16Key(C, reinterpret_cast<const UChar*>(Text.utf16()), static_cast<int32_t>(Text.size()), Part);
    else
        AppendFoldedKey(Text, Part);
}

void TSortKeys::AppendUtf16Key(const Collator& C, const char16_t* Chars, int32_t Length, TPart& Part)
{
    // Most keys fit the buffer on the stack and are appended once: the key buffer
    // is never filled with zeros only to be written over.
    uint8_t small[512];
    const int32_t need = ucol_getSortKey(C.handle, Chars, Length, small, static_cast<int32_t>(sizeof small));
    // The key ends with a zero byte, which is not part of it.
    const size_t length = static_cast<size_t>(need > 0 ? need - 1 : 0);
    if (need <= static_cast<int32_t>(sizeof small)) {
        Part.Bytes.insert(Part.Bytes.end(), reinterpret_cast<const char*>(small),
                          reinterpret_cast<const char*>(small) + length);
    } else {
        const size_t start = Part.Bytes.size();
        Part.Bytes.resize(start + static_cast<size_t>(need));
        ucol_getSortKey(C.handle, Chars, Length, reinterpret_cast<uint8_t*>(&Part.Bytes[start]), need);
        Part.Bytes.resize(start + length);
    }
    Part.Ends.push_back(static_cast<uint32_t>(Part.Bytes.size()));
}

void TSortKeys::AppendFoldedKey(const QString& Text, TPart& Part)
{
    const QByteArray folded = Text.toCaseFolded().toUtf8();
    Part.Bytes.insert(Part.Bytes.end(), folded.constData(), folded.constData() + folded.size());
    Part.Ends.push_back(static_cast<uint32_t>(Part.Bytes.size()));
}

void TSortKeys::AppendNameKey(const Collator& C, std::string_view Name, TPart& Part)
{
    // A plain ASCII name (most are) is widened on the stack: no string is made for it.
    char16_t wide[256];
    if (C.handle && Name.size() <= std::size(wide)
        && std::all_of(Name.begin(), Name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::copy(Name.begin(), Name.end(), wide);
        AppendUtf16Key(C, wide, static_cast<int32_t>(Name.size()), Part);
        return;
    }
    AppendKey(C, QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size())), Part);
}

int TSortKeys::Add(const QString& Text)
{
    AppendKey(*FCollator, Text, FParts.back());
    return FCount++;
}

int TSortKeys::AddNames(int Count, const TNameOf& Name, int BytesPerKey)
{
    const int first = FCount;
    if (Count <= 0)
        return first;
    const unsigned threads =
        std::min({MaxThreads, std::max(1u, std::thread::hardware_concurrency()), unsigned(Count / NamesAThread)});
    std::vector<std::unique_ptr<Collator>> collators;
    for (unsigned t = 1; t < threads; ++t) {
        auto clone = FCollator->Clone();
        if (!clone)
            break;
        collators.push_back(std::move(clone));
    }
    const int parts = static_cast<int>(collators.size()) + 1;
    if (parts == 1) {
        Reserve(Count, BytesPerKey);
        std::string scratch;
        for (int i = 0; i < Count; ++i)
            AppendNameKey(*FCollator, Name(i, scratch), FParts.back());
        FCount += Count;
        return first;
    }
    // Part p holds the keys of names [p * Count / parts, (p + 1) * Count / parts).
    std::vector<TPart> made(static_cast<size_t>(parts));
    auto run = [&](int p) {
        const Collator& collator = p == 0 ? *FCollator : *collators[static_cast<size_t>(p) - 1];
        const int from = static_cast<int>(int64_t(p) * Count / parts),
                  to = static_cast<int>(int64_t(p + 1) * Count / parts);
        TPart& part = made[static_cast<size_t>(p)];
        part.First = first + from;
        part.Ends.reserve(static_cast<size_t>(to - from));
        part.Bytes.reserve(static_cast<size_t>(to - from) * static_cast<size_t>(BytesPerKey));
        std::string scratch;
        for (int i = from; i < to; ++i)
            AppendNameKey(collator, Name(i, scratch), part);
    };
    // A part whose thread cannot be started is made here, after this thread's own.
    std::vector<std::thread> workers;
    std::vector<int> here{0};
    for (int p = 1; p < parts; ++p) {
        try {
            workers.emplace_back(run, p);
        } catch (const std::system_error&) {
            here.push_back(p);
        }
    }
    for (int p : here)
        run(p);
    for (std::thread& w : workers)
        w.join();
    // The keys added one by one so far stay in the part they are in; these follow it.
    if (FParts.back().Ends.empty())
        FParts.pop_back();
    for (TPart& part : made)
        FParts.push_back(std::move(part));
    FParts.emplace_back().First = first + Count;
    FCount += Count;
    return first;
}

void TSortKeys::Reserve(int Keys, int BytesPerKey)
{
    TPart& part = FParts.back();
    part.Ends.reserve(part.Ends.size() + static_cast<size_t>(Keys));
    part.Bytes.reserve(part.Bytes.size() + static_cast<size_t>(Keys) * static_cast<size_t>(BytesPerKey));
}

std::string_view TSortKeys::Key(int Index) const
{
    const TPart* part = &FParts.front();
    if (FParts.size() > 1)
        part =
            &*(std::upper_bound(FParts.begin(), FParts.end(), Index, [](int i, const TPart& p) { return i < p.First; })
               - 1);
    const size_t i = static_cast<size_t>(Index - part->First);
    const uint32_t begin = i == 0 ? 0 : part->Ends[i - 1];
    return std::string_view(part->Bytes.data() + begin, part->Ends[i] - begin);
}

int CompareSortKeys(std::string_view A, std::string_view B)
{
    // An empty key's data may be null, which memcmp may not be given.
    const size_t common = std::min(A.size(), B.size());
    const int c = common == 0 ? 0 : std::memcmp(A.data(), B.data(), common);
    if (c != 0)
        return c;
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

} // namespace ui
