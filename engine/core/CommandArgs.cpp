#include "engine/core/CommandArgs.h"

#include "platform/net/StringList.h"

#include <type_traits>
#include <vector>

namespace engine {

namespace {
void show(std::vector<std::string>& out, const std::string& value)
{
    out.push_back(value);
}
void show(std::vector<std::string>& out, const TPassword& value)
{
    out.push_back(value.Mask);
}
void show(std::vector<std::string>& out, const TURL& value)
{
    out.push_back(MaskURLPassword(value.Value));
}
void show(std::vector<std::string>& out, const std::optional<std::string>& value)
{
    if (value)
        out.push_back(*value);
}
template <class Number, std::enable_if_t<std::is_integral_v<Number> && !std::is_same_v<Number, bool>, int> = 0>
void show(std::vector<std::string>& out, Number value)
{
    out.push_back(std::to_string(+value));
}
} // namespace

TFTPCommand CommandKind(const TCommandArgs& args)
{
    return std::visit([](const auto& a) { return std::decay_t<decltype(a)>::Kind; }, args);
}

std::string CommandArgsText(const TCommandArgs& args)
{
    std::vector<std::string> shown;
    std::visit([&](const auto& a) { std::apply([&](const auto&... field) { (show(shown, field), ...); }, a.Fields()); },
               args);
    if (shown.empty() || (shown.size() == 1 && shown[0].empty()))
        return "<none>";
    platform::TStringList list;
    for (const std::string& value : shown)
        list.Add(value);
    return list.CommaText();
}

std::string MaskURLPassword(const std::string& url)
{
    size_t scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t at = url.find('@', start);
    size_t slash = url.find('/', start);
    if (at == std::string::npos || (slash != std::string::npos && slash < at))
        return url;
    size_t colon = url.find(':', start);
    if (colon == std::string::npos || colon > at)
        return url;
    return url.substr(0, colon + 1) + "<pass>" + url.substr(at);
}

} // namespace engine
