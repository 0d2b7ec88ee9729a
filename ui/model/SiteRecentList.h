#pragma once
// The eight sites connected to most recently, slot 0 the newest; an empty string
// is an empty slot. Kept in the per-user registry under "Last Connections1" to
// "Last Connections8", value "Site". Names compare with letter case counting.
#include <array>
#include <string>

namespace platform {
class UserRegistry;
}

namespace ui {

class TRecentSites {
public:
    static constexpr int SlotCount = 8;

    const std::array<std::string, SlotCount>& Slots() const { return slots_; }
    const std::string& Slot(int i) const { return slots_.at(i); }
    bool Any() const;

    // Puts Name at the head: moved up when listed, else the eighth drops out.
    void AddRecentSite(const std::string& Name);

    void Load(const platform::UserRegistry& registry);
    void Save(platform::UserRegistry& registry) const;

    // The Reconnect item of a slot: "&<n> <name>", the name's "&" doubled so it is
    // not taken for a mnemonic.
    static std::string MenuCaption(int slot, const std::string& name);

private:
    std::array<std::string, SlotCount> slots_;
};

} // namespace ui
