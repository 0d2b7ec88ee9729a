#include "platform/sound/SoundPlayer.h"

#include <canberra.h>

#include <filesystem>
#include <mutex>

namespace platform {

namespace {

std::mutex playerLock;
SoundPlayerFn& Installed()
{
    static SoundPlayerFn fn;
    return fn;
}

// One context for the life of the process; made on first use.
ca_context* Context()
{
    static ca_context* context = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Ostrand", nullptr);
        return c;
    }();
    return context;
}

// Every sound plays under this id, so a stop finds it.
constexpr uint32_t SoundId = 1;

void PlayWithCanberra(const std::string& FileName)
{
    if (ca_context* c = Context())
        ca_context_play(c, SoundId, CA_PROP_MEDIA_FILENAME, FileName.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL,
                        "volatile", nullptr);
}

} // namespace

void PlaySoundFile(const std::string& FileName)
{
    std::error_code ec;
    if (FileName.empty() || !std::filesystem::is_regular_file(FileName, ec))
        return;
    SoundPlayerFn fn;
    {
        std::lock_guard lock(playerLock);
        fn = Installed();
    }
    if (fn)
        fn(FileName);
    else
        PlayWithCanberra(FileName);
}

void StopSound()
{
    SoundPlayerFn fn;
    {
        std::lock_guard lock(playerLock);
        fn = Installed();
    }
    if (fn)
        fn(std::string());
    else if (ca_context* c = Context())
        ca_context_cancel(c, SoundId);
}

SoundPlayerFn SetSoundPlayer(SoundPlayerFn Player)
{
    std::lock_guard lock(playerLock);
    SoundPlayerFn previous = std::move(Installed());
    Installed() = std::move(Player);
    return previous;
}

} // namespace platform
