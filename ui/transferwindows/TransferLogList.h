#pragma once
// The protocol log lists of the transfer windows: one line per row, coloured by
// its kind (commands green, replies blue, information black, errors red) with a
// small mark of the kind at the left. A double click toggles the scroll lock:
// while it is on, new lines do not scroll the list to its end.
#include "engine/core/FTPTypes.h"

#include <QListWidget>

#include <string>

namespace ui {

class TTransferLogList : public QListWidget {
    Q_OBJECT
public:
    explicit TTransferLogList(QWidget* Parent = nullptr);

    void Append(const std::string& Text, engine::TLogType Type);
    engine::TLogType TypeAt(int Row) const;

    bool ScrollLock() const { return ScrollLock_; }
    void SetScrollLock(bool On) { ScrollLock_ = On; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    bool ScrollLock_ = false;
};

} // namespace ui
