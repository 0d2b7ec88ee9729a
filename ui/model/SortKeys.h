#pragma once
// Collation keys for sorting names the way the user's locale orders them, without
// regard to case. The keys of many names live in a few buffers, so 100,000 names
// cost a few bytes each; two keys compare as plain bytes.
#include "ui/model/WholePages.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TSortKeys {
public:
    // Keys for the locale named like "en_US" (empty: the default locale).
    explicit TSortKeys(const QString& Locale = QString());
    ~TSortKeys();
    TSortKeys(const TSortKeys&) = delete;
    TSortKeys& operator=(const TSortKeys&) = delete;

    // Adds the key of Text and returns its number. Adding may move the keys:
    // read them (Key) once all are added.
    int Add(const QString& Text);
    // Adds the keys of Count names in UTF-8, the i-th being what Name(i, Scratch)
    // returns (it may build the name in Scratch); returns the number of the first.
    // Many names are shared out among a few threads, each with a collator of its
    // own: Name is then called on those threads, for different i at once.
    // BytesPerKey, when known, saves growing the buffers.
    using TNameOf = std::function<std::string_view(int Index, std::string& Scratch)>;
    int AddNames(int Count, const TNameOf& Name, int BytesPerKey = 0);
    std::string_view Key(int Index) const;
    void Reserve(int Keys, int BytesPerKey);
    int Count() const { return FCount; }

private:
    struct Collator;
    // A run of keys, one after the other in Bytes; End[i] ends key First + i.
    struct TPart {
        int First = 0;
        std::vector<char, TWholePages<char>> Bytes;
        std::vector<uint32_t, TWholePages<uint32_t>> Ends;
    };
    static void AppendKey(const Collator& C, const QString& Text, TPart& Part);
    static void AppendNameKey(const Collator& C, std::string_view Name, TPart& Part);
    static void AppendUtf16Key(const Collator& C, const char16_t* Chars, int32_t Length, TPart& Part);
    static void AppendFoldedKey(const QString& Text, TPart& Part);
    std::unique_ptr<Collator> FCollator;
    std::vector<TPart> FParts; // never empty; Add appends to the last
    int FCount = 0;
};

// <0, 0, >0 as the two keys order.
int CompareSortKeys(std::string_view A, std::string_view B);

} // namespace ui
