#include "ui/transferwindows/TransferLogList.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace ui {

namespace {

constexpr int TypeRole = Qt::UserRole + 1;

QColor ColourOf(engine::TLogType Type)
{
    const auto kind = static_cast<unsigned>(Type);
    const uint32_t c = engine::LogColors[kind < 5 ? kind : 0];
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

// Text 20 pixels in, the kind's mark at 2 pixels; the selection keeps the style's colours.
class TLogLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QStyleOptionViewItem opt(Option);
        initStyleOption(&opt, Index);
        const QString text = opt.text;
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, Painter, opt.widget);
        const auto type = static_cast<engine::TLogType>(Index.data(TypeRole).toInt());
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
};

} // namespace

TTransferLogList::TTransferLogList(QWidget* Parent) : QListWidget(Parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setItemDelegate(new TLogLineDelegate(this));
}

void TTransferLogList::Append(const std::string& Text, engine::TLogType Type)
{
    auto* row = new QListWidgetItem(QString::fromStdString(Text));
    row->setData(TypeRole, static_cast<int>(Type));
    addItem(row);
    if (!ScrollLock_)
        scrollToBottom();
}

engine::TLogType TTransferLogList::TypeAt(int Row) const
{
    const QListWidgetItem* row = item(Row);
    return row ? static_cast<engine::TLogType>(row->data(TypeRole).toInt()) : engine::TLogType::None;
}

void TTransferLogList::mouseDoubleClickEvent(QMouseEvent* Event)
{
    ScrollLock_ = !ScrollLock_;
    QListWidget::mouseDoubleClickEvent(Event);
}

} // namespace ui
