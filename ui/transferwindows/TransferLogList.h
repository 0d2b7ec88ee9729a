#pragma once
// The protocol log lists of the transfer windows: one line per row, coloured by
// its kind (commands green, replies blue, information black, errors red) with a
// small mark of the kind at the left. A double click toggles the scroll lock:
// while it is on, new lines do not scroll the list to its end.
//
// Lines are taken in batches: Append keeps a line and the list shows what was
// kept a fraction of a second later, in one layout, so a transfer of thousands of
// files lays the list out a few times a second rather than once a line. The list
// keeps the newest MaxLines lines, and follows new lines only while its reader is
// at its end.
#include "engine/core/FTPTypes.h"

#include <QListWidget>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

namespace ui {

class TTransferLogList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int MaxLines = 10000; // as many as a queue keeps (TTransferItems::MaxLogLines)
    static constexpr int BatchIntervalMs = 250;

    explicit TTransferLogList(QWidget* Parent = nullptr);

    void Append(const std::string& Text, engine::TLogType Type);
    // The same for a line made a QString already.
    void AppendLine(QString Text, engine::TLogType Type);
    // Shows the lines kept since the last batch now.
    void Flush();
    // Lines appended and not shown yet.
    int PendingCount() const { return static_cast<int>(FPending.size()); }
    engine::TLogType TypeAt(int Row) const;
    engine::TLogType TypeOf(const QModelIndex& Index) const;

    bool ScrollLock() const { return ScrollLock_; }
    void SetScrollLock(bool On) { ScrollLock_ = On; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    bool ScrollLock_ = false;
    std::vector<std::pair<QString, engine::TLogType>> FPending;
    QTimer FBatch;
};

// The list's lines shown now, when List is a log list (other lists: nothing to do).
void FlushLogList(QListWidget* List);

} // namespace ui
