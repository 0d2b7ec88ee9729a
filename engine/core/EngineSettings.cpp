/*
 * Defines the shared settings with their starting values and builds the per-command snapshot from
 * them.
 */
#include "engine/core/EngineSettings.h"

namespace engine {

std::atomic<bool> KeepAliveEnabled{true};
std::atomic<bool> QuickLogout{false};
std::atomic<int64_t> SocketTimeOut{DefaultSocketTimeOut};
std::atomic<int32_t> ConnectRetryDelay{5};
std::atomic<int32_t> ConnectRetryCount{3};
std::atomic<bool> HidePings{false};
std::atomic<int64_t> ListingEntryLimit{DefaultListingEntryLimit};
std::atomic<int64_t> ListingByteLimit{DefaultListingByteLimit};
std::atomic<int64_t> ListingLineLimit{DefaultListingLineLimit};

int64_t EffectiveSocketTimeOut()
{
    int64_t value = SocketTimeOut.load();
    // A value of 0 or less falls back: 0 or -5 both give 120000.
    return value > 0 ? value : DefaultSocketTimeOut;
}

TEngineSettings TEngineSettings::Current()
{
    TEngineSettings s;
    // Taken through EffectiveSocketTimeOut, so the snapshot's time-out is always positive.
    s.SocketTimeOut = EffectiveSocketTimeOut();
    s.ConnectRetryDelay = engine::ConnectRetryDelay.load();
    s.ConnectRetryCount = engine::ConnectRetryCount.load();
    s.QuickLogout = engine::QuickLogout.load();
    s.HidePings = engine::HidePings.load();
    return s;
}

} // namespace engine
