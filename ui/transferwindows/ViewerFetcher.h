#pragma once
// Fetches the host file the Viewer page asks for, with the program's own engine,
// into the private download folder: one connection per request, a size cap and a
// time limit, and a stop that takes effect at once. The log-in details of a
// request are held in memory only, for as long as the request runs; the page
// itself only ever sees the address without its password.
#include "engine/core/LoginRecord.h"
#include "ui/session/FileFetchConnection.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QTimer;

namespace ui {

class TViewerPage;

// A host file to preview, as the host pane knows it.
struct TRemoteFile {
    std::string Host;
    std::int32_t Port = 21;
    std::string UserName;
    std::string Password;
    std::string Account;
    std::string Folder; // ends in "/"
    std::string Name;
    std::int64_t Size = 0;
    bool Passive = true;
    // An HTTP address instead (fetched with a GET).
    std::string HttpURL;

    // "ftp://user@host:port/folder/name" (never the password), or the HTTP address.
    std::string Address() const;
    // The server and account as one log-in record, and back.
    engine::TLoginRecord LoginRecord() const;
    void SetLoginRecord(const engine::TLoginRecord& Login);
};

class TViewerFetcher : public QObject {
    Q_OBJECT
public:
    explicit TViewerFetcher(TViewerPage& Page, QObject* Parent = nullptr);
    ~TViewerFetcher() override;

    // The file the page's next request is for.
    void Prepare(const TRemoteFile& File);
    // Ends the running request at once (its connection is dropped; a partial copy removed).
    void Cancel();
    bool Running() const { return Running_; }

    std::int64_t MaxBytes = 16 * 1024 * 1024;
    int TimeLimitMs = 30000;

signals:
    void finished(bool Ok);

private:
    void Fetch(int Ticket, const QString& Address);
    void Succeed();
    void Fail(const std::string& Message);
    void DropConnection();
    std::string TooLarge() const;

    TViewerPage& Page_;
    std::optional<TRemoteFile> Prepared_;
    std::optional<TRemoteFile> Current_;
    TFileFetchConnection Connection_;
    QTimer* Limit_ = nullptr;
    int Ticket_ = 0;
    std::string LocalPath_;
    std::string LastError_;
    bool Running_ = false;
};

} // namespace ui
