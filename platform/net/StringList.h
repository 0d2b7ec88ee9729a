#pragma once
// A list of strings, each with an optional owned object, in the order added.
// Name lookups ignore letter case. Objects are held by shared_ptr so a list of a
// type that is only declared can still be moved about and destroyed.
#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct NoObject {};

// Where a list keeps its items: one array (the default), or a deque for a list that
// grows to millions while it is filled, where adding never moves what is there.
template <class TItem>
using TItemArray = std::vector<TItem>;
template <class TItem>
using TItemBlocks = std::deque<TItem>;

template <class TObject = NoObject, template <class> class TStorage = TItemArray>
class TStringListOf {
public:
    using TItem = std::pair<std::string, std::shared_ptr<TObject>>;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    int Add(std::string text, std::shared_ptr<TObject> object = nullptr)
    {
        items_.emplace_back(std::move(text), std::move(object));
        return Count() - 1;
    }
    void Insert(int index, std::string text, std::shared_ptr<TObject> object = nullptr)
    {
        items_.emplace(items_.begin() + index, std::move(text), std::move(object));
    }
    void Delete(int index) { items_.erase(items_.begin() + index); }
    void Clear() { items_.clear(); }
    // Room for count items, so adding that many allocates no more (blocks need none).
    void Reserve(int count)
    {
        if constexpr (requires { items_.reserve(size_t()); })
            items_.reserve(static_cast<size_t>(count));
    }

    const std::string& Strings(int index) const { return items_.at(index).first; }
    void SetString(int index, std::string text) { items_.at(index).first = std::move(text); }
    TObject* Objects(int index) const { return items_.at(index).second.get(); }
    const std::shared_ptr<TObject>& ObjectPtr(int index) const { return items_.at(index).second; }
    void SetObject(int index, std::shared_ptr<TObject> object) { items_.at(index).second = std::move(object); }

    // The index of text, compared without regard to case, or -1.
    int IndexOf(const std::string& text) const
    {
        for (size_t i = 0; i < items_.size(); ++i)
            if (SameTextIgnoringCase(items_[i].first, text))
                return static_cast<int>(i);
        return -1;
    }

    // The strings joined by commas; a string holding a blank, comma or quote is
    // quoted, with its quotes doubled.
    std::string CommaText() const
    {
        std::string out;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i)
                out += ',';
            const std::string& s = items_[i].first;
            bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos;
            if (!quote) {
                out += s;
                continue;
            }
            out += '"';
            for (char c : s) {
                if (c == '"')
                    out += '"';
                out += c;
            }
            out += '"';
        }
        return out;
    }

    static bool SameTextIgnoringCase(const std::string& a, const std::string& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    TStorage<TItem> items_;
};

using TStringList = TStringListOf<NoObject>;

} // namespace platform
