#pragma once
// A connection of its own that fetches one file: over FTP after a log-in, or with
// an HTTP GET. What happens goes to the callbacks; Drop (or the object's end) cuts
// the connection at once and nothing is heard from it afterwards.
#include "engine/core/LoginRecord.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class TFTPComponent;
}

namespace ui {

class TFileFetchConnection {
public:
    struct TCallbacks {
        std::function<void(const std::string& Text)> Error;
        std::function<void(std::int64_t Position)> Progress;
        std::function<void(bool Success)> Completed; // the fetch itself ended
        std::function<void()> CantLogIn;
    };

    TFileFetchConnection() = default;
    ~TFileFetchConnection() { Drop(); }
    TFileFetchConnection(const TFileFetchConnection&) = delete;
    TFileFetchConnection& operator=(const TFileFetchConnection&) = delete;

    // Each starts a new connection (a running one is dropped first).
    void FetchHttp(const std::string& Url, const std::string& LocalPath, TCallbacks Callbacks);
    void FetchFtp(const engine::TLoginRecord& Login, bool Passive, const std::string& Folder, const std::string& Name,
                  const std::string& LocalPath, std::int64_t Size, TCallbacks Callbacks);
    void Drop();

private:
    engine::TFTPComponent* Open(TCallbacks Callbacks);
    QPointer<engine::TFTPComponent> FConnection;
};

} // namespace ui
