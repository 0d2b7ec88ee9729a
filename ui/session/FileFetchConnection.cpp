/*
 * Opens one engine component per fetch, routes its events to the caller's callbacks, and for FTP
 * queues the download only once the log-in succeeds; Drop detaches and aborts it, and the next
 * fetch starts from a fresh one.
 */
#include "ui/session/FileFetchConnection.h"

#include "engine/core/FTPComponent.h"

namespace ui {

namespace {
constexpr std::uint8_t ImageType = 2;
}

engine::TFTPComponent* TFileFetchConnection::Open(TCallbacks Callbacks)
{
    // The earlier connection loses its handlers first, so nothing it still reports reaches the new
    // callbacks.
    Drop();
    auto* c = new engine::TFTPComponent(nullptr);
    FConnection = c;
    // Shared by every handler, so the callbacks live as long as any of them.
    auto callbacks = std::make_shared<TCallbacks>(std::move(Callbacks));
    c->OnError = [callbacks](engine::TFTPComponent*, int32_t, const std::string& Text) {
        if (callbacks->Error)
            callbacks->Error(Text);
    };
    c->OnProgress = [callbacks](engine::TFTPComponent*, uint8_t, bool, int64_t Position) {
        if (callbacks->Progress)
            callbacks->Progress(Position);
    };
    c->OnCommandCompleted = [callbacks](engine::TFTPComponent*, engine::TFTPCommand Command, bool Success, bool) {
        // Completions of the log-in or other commands never end the fetch.
        if (Command != engine::TFTPCommand::Download && Command != engine::TFTPCommand::GetHTTP)
            return;
        if (callbacks->Completed)
            callbacks->Completed(Success);
    };
    c->OnCantLogIn = [callbacks](engine::TFTPComponent*) {
        if (callbacks->CantLogIn)
            callbacks->CantLogIn();
    };
    return c;
}

void TFileFetchConnection::FetchHttp(const std::string& Url, const std::string& LocalPath, TCallbacks Callbacks)
{
    Open(std::move(Callbacks))->GetHTTP(Url, LocalPath);
}

void TFileFetchConnection::FetchFtp(const engine::TLoginRecord& Login, bool Passive, const std::string& Folder,
                                    const std::string& Name, const std::string& LocalPath, std::int64_t Size,
                                    TCallbacks Callbacks)
{
    engine::TFTPComponent* c = Open(std::move(Callbacks));
    // An empty folder becomes the root: Name "a.txt" is fetched as "/a.txt".
    const std::string folder = Folder.empty() ? "/" : Folder;
    c->OnLoggedIn = [c, folder, Name, LocalPath, Size](engine::TFTPComponent* Sender) {
        if (Sender == c)
            Sender->Download(folder, folder + Name, LocalPath, ImageType, Size);
    };
    c->Passive = Passive;
    c->ServerType = 0;
    c->Login(Login);
}

void TFileFetchConnection::Drop()
{
    if (engine::TFTPComponent* c = FConnection.data()) {
        FConnection = nullptr;
        // Handlers go before Abort, so the abort's own events reach no callback.
        c->ClearHandlers();
        c->Abort();
        c->deleteLater(); // possibly inside its own event
    }
}

} // namespace ui
