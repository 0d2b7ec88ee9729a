#include "engine/core/EngineSettings.h"

namespace engine {

std::atomic<bool> KeepAliveEnabled{true};
std::atomic<bool> QuickLogout{false};
std::atomic<int64_t> SocketTimeOut{DefaultSocketTimeOut};
std::atomic<int32_t> ConnectRetryDelay{5};
std::atomic<int32_t> ConnectRetryCount{3};
std::atomic<bool> HidePings{false};

int64_t EffectiveSocketTimeOut()
{
    int64_t value = SocketTimeOut.load();
    return value > 0 ? value : DefaultSocketTimeOut;
}

} // namespace engine
