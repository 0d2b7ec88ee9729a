#pragma once
// Collation keys for sorting names the way the user's locale orders them, without
// regard to case. The keys of many names live in one buffer, so 100,000 names cost
// a few bytes each; two keys compare as plain bytes.
#include <QString>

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
    std::string_view Key(int Index) const;
    void Reserve(int Keys, int BytesPerKey);
    int Count() const { return static_cast<int>(FEnds.size()); }

private:
    struct Collator;
    std::unique_ptr<Collator> FCollator;
    std::string FBytes;          // every key, one after the other
    std::vector<uint32_t> FEnds; // end of each key in FBytes
};

// <0, 0, >0 as the two keys order.
int CompareSortKeys(std::string_view A, std::string_view B);

} // namespace ui
