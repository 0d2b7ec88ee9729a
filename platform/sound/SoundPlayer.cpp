#include "platform/sound/SoundPlayer.h"

#include <canberra.h>

#include <filesystem>
#include <mutex>

#include <dlfcn.h>

namespace platform {

namespace {

std::mutex playerLock;
SoundPlayerFn& Installed()
{
    static SoundPlayerFn fn;
    return fn;
}

// The sound library and what it pulls in are loaded with the first sound, not at
// every start: most runs play none. Without the library no sound plays.
struct TCanberra {
    decltype(&ca_context_create) Create = nullptr;
    decltype(&ca_context_change_props) ChangeProps = nullptr;
    decltype(&ca_context_play) Play = nullptr;
    decltype(&ca_context_cancel) Cancel = nullptr;
    ca_context* Context = nullptr;
};

// One context for the life of the process; made on first use.
const TCanberra& Canberra()
{
    static const TCanberra loaded = [] {
        TCanberra api;
        void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return api;
        api.Create = reinterpret_cast<decltype(api.Create)>(dlsym(library, "ca_context_create"));
        api.ChangeProps = reinterpret_cast<decltype(api.ChangeProps)>(dlsym(library, "ca_context_change_props"));
        api.Play = reinterpret_cast<decltype(api.Play)>(dlsym(library, "ca_context_play"));
        api.Cancel = reinterpret_cast<decltype(api.Cancel)>(dlsym(library, "ca_context_cancel"));
        if (!api.Create || !api.ChangeProps || !api.Play || !api.Cancel)
            return TCanberra{};
        ca_context* c = nullptr;
        if (api.Create(&c) != CA_SUCCESS)
            return TCanberra{};
        api.ChangeProps(c, CA_PROP_APPLICATION_NAME, "Ostrand", nullptr);
        api.Context = c;
        return api;
    }();
    return loaded;
}

// Every sound plays under this id, so a stop finds it.
constexpr uint32_t SoundId = 1;

void PlayWithCanberra(const std::string& FileName)
{
    const TCanberra& api = Canberra();
    if (api.Context)
        api.Play(api.Context, SoundId, CA_PROP_MEDIA_FILENAME, FileName.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL,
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
    else if (const TCanberra& api = Canberra(); api.Context)
        api.Cancel(api.Context, SoundId);
}

SoundPlayerFn SetSoundPlayer(SoundPlayerFn Player)
{
    std::lock_guard lock(playerLock);
    SoundPlayerFn previous = std::move(Installed());
    Installed() = std::move(Player);
    return previous;
}

} // namespace platform
