#pragma once
// The descriptions of what a drag or clipboard copy offers (TDropSourceInfo, filled
// by the list it starts from) and what a drop or paste brings (TDragDropInfo, see
// DragDropInfo.h). The lists exist only once somebody asked for them or filled them.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>

#include "engine/parsers/RemoteEntry.h"
#include "ui/dnd/DropEffects.h"
#include "ui/dnd/SourceId.h"

namespace ui {

class TCustomDropInfo {
public:
    virtual ~TCustomDropInfo() = default;

    TAllowedEffects AllowedEffects{TDropEffect::None};
    TSourceId SourceId;
    // Target side: the drop or paste is performed, not just tested. Source side: the
    // drop has happened.
    bool Dropped = false;
    TDropEffect Effect = TDropEffect::None;
    TDropEffect DefaultEffect = TDropEffect::None;
    std::optional<QStringList> Files; // full local paths
    std::optional<QStringList> Text;  // lines
    std::optional<QStringList> URLs;

    virtual TSourceId GetSourceId() { return SourceId; }
    virtual QStringList& GetFiles() { return Ensure(Files); }
    virtual QStringList& GetText() { return Ensure(Text); }
    virtual QStringList& GetURLs() { return Ensure(URLs); }
    virtual void SetEffect(TDropEffect value) { Effect = value; }

protected:
    static QStringList& Ensure(std::optional<QStringList>& list)
    {
        if (!list)
            list.emplace();
        return *list;
    }
};

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Shared between a running drag and its data object: whether the drop happened.
struct TDropSourceState {
    bool Dropped = false;
};

// One remote item as a drag describes it.
struct TDraggedRemoteItem {
    QString Name;
    int64_t Size = 0;
    engine::TDateTime Date = 0;
    bool IsFolder = false;
    bool IsLink = false;
    QString URL; // ftp://user@host:port/path, never with a password
};

// Where remote items come from: the connection's user, host and port.
struct TRemoteOrigin {
    QString User;
    QString Host;
    int Port = 21;
};

TDraggedRemoteItem DescribeRemoteItem(const TRemoteOrigin& origin, const QString& folder, const QString& name,
                                      const engine::TRemoteEntry& entry);

class TDropSourceInfo : public TCustomDropInfo {
public:
    // AllowedEffects gets none added; Effect starts as copy.
    TDropSourceInfo(TMouseButton button, TAllowedEffects allowed);

    TMouseButton Button;
    std::shared_ptr<TDropSourceState> DropState; // the running drag's, or none
    std::function<void(TDropSourceInfo&)> OnGetData;
    // The remote items behind URLs, for in-process targets that download them.
    std::vector<TDraggedRemoteItem> RemoteItems;

    // Adds the item and its URL.
    void AddRemoteItem(const TDraggedRemoteItem& item);
    bool HasData() const;
};

// Fills a description of a drag or clipboard copy.
using TDropSourceHandler = std::function<void(TDropSourceInfo&)>;

} // namespace ui
