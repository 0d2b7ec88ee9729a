/*
 * Keeps the eight most recently connected site names in slots_, newest first. AddRecentSite moves
 * a name to the front, and Load and Save copy each slot to or from its own registry key.
 */
#include "ui/model/SiteRecentList.h"

#include "platform/config/UserRegistry.h"

namespace ui {

namespace {
std::string SlotKey(int slot)
{
    // Slot 0 maps to "Last Connections1" and slot 7 to "Last Connections8".
    return "Last Connections" + std::to_string(slot + 1);
}
} // namespace

bool TRecentSites::Any() const
{
    for (const std::string& s : slots_)
        if (!s.empty())
            return true;
    return false;
}

void TRecentSites::AddRecentSite(const std::string& Name)
{
    // An unlisted name shifts every slot down by one, so the eighth name is overwritten.
    int found = SlotCount - 1; // not listed: the last slot is given up
    for (int i = 0; i < SlotCount; ++i)
        if (slots_[i] == Name) {
            found = i;
            break;
        }
    // Moves the slots above the found one down a place, overwriting it; with found = 2, slot 1
    // goes to 2 and slot 0 goes to 1.
    for (int k = found - 1; k >= 0; --k)
        slots_[k + 1] = slots_[k];
    slots_[0] = Name;
}

void TRecentSites::Load(const platform::UserRegistry& registry)
{
    for (int i = 0; i < SlotCount; ++i)
        slots_[i] = registry.ReadString(SlotKey(i), "Site", "");
}

void TRecentSites::Save(platform::UserRegistry& registry) const
{
    for (int i = 0; i < SlotCount; ++i)
        registry.WriteString(SlotKey(i), "Site", slots_[i]);
}

std::string TRecentSites::MenuCaption(int slot, const std::string& name)
{
    // Slot 0 gives the mnemonic "&1 ".
    std::string caption = "&" + std::to_string(slot + 1) + " ";
    for (char c : name) {
        caption += c;
        // For example, "A&B" in slot 0 becomes "&1 A&&B".
        if (c == '&')
            caption += '&';
    }
    return caption;
}

} // namespace ui
