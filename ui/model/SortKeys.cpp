#include "ui/model/SortKeys.h"

#include <QLocale>

#include <unicode/ucol.h>

#include <cstring>

namespace ui {

struct TSortKeys::Collator {
    UCollator* handle = nullptr;
    ~Collator()
    {
        if (handle)
            ucol_close(handle);
    }
};

TSortKeys::TSortKeys(const QString& Locale) : FCollator(std::make_unique<Collator>())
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

int TSortKeys::Add(const QString& Text)
{
    const auto* chars = reinterpret_cast<const UChar*>(Text.utf16());
    if (FCollator->handle) {
        const size_t start = FBytes.size();
        int32_t room = static_cast<int32_t>(Text.size() * 3 + 16);
        for (;;) {
            FBytes.resize(start + static_cast<size_t>(room));
            const int32_t need = ucol_getSortKey(FCollator->handle, chars, static_cast<int32_t>(Text.size()),
                                                 reinterpret_cast<uint8_t*>(&FBytes[start]), room);
            if (need <= room) {
                // The key ends with a zero byte, which is not part of it.
                FBytes.resize(start + static_cast<size_t>(need > 0 ? need - 1 : 0));
                break;
            }
            room = need;
        }
    } else {
        const QByteArray folded = Text.toCaseFolded().toUtf8();
        FBytes.append(folded.constData(), static_cast<size_t>(folded.size()));
    }
    FEnds.push_back(static_cast<uint32_t>(FBytes.size()));
    return Count() - 1;
}

void TSortKeys::Reserve(int Keys, int BytesPerKey)
{
    FEnds.reserve(static_cast<size_t>(Keys));
    FBytes.reserve(static_cast<size_t>(Keys) * static_cast<size_t>(BytesPerKey));
}

std::string_view TSortKeys::Key(int Index) const
{
    const uint32_t begin = Index == 0 ? 0 : FEnds[Index - 1];
    return std::string_view(FBytes).substr(begin, FEnds[Index] - begin);
}

int CompareSortKeys(std::string_view A, std::string_view B)
{
    const int c = std::memcmp(A.data(), B.data(), std::min(A.size(), B.size()));
    if (c != 0)
        return c;
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

} // namespace ui
