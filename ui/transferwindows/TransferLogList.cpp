#include "ui/transferwindows/TransferLogList.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace ui {

namespace {

// A row's kind is its item's type (UserType + the kind): kept in the item itself,
// with no second value beside its text.
QListWidgetItem* NewRow(QString Text, engine::TLogType Type)
{
    return new QListWidgetItem(std::move(Text), nullptr, QListWidgetItem::UserType + static_cast<int>(Type));
}

engine::TLogType TypeOfRow(const QListWidgetItem* Row)
{
    if (!Row || Row->type() < QListWidgetItem::UserType)
        return engine::TLogType::None;
    return static_cast<engine::TLogType>(Row->type() - QListWidgetItem::UserType);
}

QColor ColourOf(engine::TLogType Type)
{
    const auto kind = static_cast<unsigned>(Type);
    const uint32_t c = engine::LogColors[kind < 5 ? kind : 0];
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

// Text 20 pixels in, the kind's mark at 2 pixels; the selection keeps the style's colours.
class TLogLineDelegate : public QStyledItemDelegate {
public:
    explicit TLogLineDelegate(TTransferLogList* List) : QStyledItemDelegate(List), FList(List) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QStyleOptionViewItem opt(Option);
        initStyleOption(&opt, Index);
        const QString text = opt.text;
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, Painter, opt.widget);
        const engine::TLogType type = FList->TypeOf(Index);
        const bool selected = opt.state & QStyle::State_Selected;
        Painter->save();
        if (!text.isEmpty() && type != engine::TLogType::None) {
            const int side = std::min(8, opt.rect.height() - 4);
            QRect mark(opt.rect.left() + 2 + (12 - side) / 2, opt.rect.top() + (opt.rect.height() - side) / 2, side,
                       side);
            Painter->setRenderHint(QPainter::Antialiasing);
            Painter->setPen(Qt::NoPen);
            Painter->setBrush(ColourOf(type));
            Painter->drawEllipse(mark);
        }
        Painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText) : ColourOf(type));
        Painter->drawText(opt.rect.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        Painter->restore();
    }

private:
    TTransferLogList* FList;
};

} // namespace

TTransferLogList::TTransferLogList(QWidget* Parent) : QListWidget(Parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setItemDelegate(new TLogLineDelegate(this));
    FBatch.setSingleShot(true);
    FBatch.setInterval(BatchIntervalMs);
    connect(&FBatch, &QTimer::timeout, this, &TTransferLogList::Flush);
    // Cleared through any road (the list's own clear, the pop-up menu): what waits
    // goes too. Tied to the timer, a member, so a model cleared while the widget is
    // destroyed reaches nothing of it.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, &FBatch, [this] {
        FPending.clear();
        FBatch.stop();
    });
}

void TTransferLogList::Append(const std::string& Text, engine::TLogType Type)
{
    AppendLine(QString::fromStdString(Text), Type);
}

void TTransferLogList::AppendLine(QString Text, engine::TLogType Type)
{
    FPending.emplace_back(std::move(Text), Type);
    // Never more waiting than the list keeps.
    if (FPending.size() > static_cast<size_t>(MaxLines))
        FPending.erase(FPending.begin(), FPending.begin() + (FPending.size() - MaxLines));
    if (!FBatch.isActive())
        FBatch.start();
}

void TTransferLogList::Flush()
{
    FBatch.stop();
    if (FPending.empty())
        return;
    std::vector<std::pair<QString, engine::TLogType>> lines;
    lines.swap(FPending);
    // Followed only when the reader is at the end and has not locked it; the rows of
    // the last batch are laid out first, so the scroll bar tells where the end is.
    executeDelayedItemsLayout();
    const QScrollBar* bar = verticalScrollBar();
    const bool follow = !ScrollLock_ && (count() == 0 || bar->value() >= bar->maximum());
    const int drop = count() + static_cast<int>(lines.size()) - MaxLines;
    if (drop > 0)
        model()->removeRows(0, std::min(drop, count()));
    for (auto& [text, type] : lines) {
        addItem(NewRow(std::move(text), type));
    }
    if (follow)
        scrollToBottom();
    // The room stays for the next batch.
    lines.clear();
    if (FPending.empty())
        FPending.swap(lines);
}

void FlushLogList(QListWidget* List)
{
    if (auto* log = qobject_cast<TTransferLogList*>(List))
        log->Flush();
}

engine::TLogType TTransferLogList::TypeAt(int Row) const
{
    return TypeOfRow(item(Row));
}

engine::TLogType TTransferLogList::TypeOf(const QModelIndex& Index) const
{
    return TypeOfRow(itemFromIndex(Index));
}

void TTransferLogList::mouseDoubleClickEvent(QMouseEvent* Event)
{
    ScrollLock_ = !ScrollLock_;
    QListWidget::mouseDoubleClickEvent(Event);
}

} // namespace ui
