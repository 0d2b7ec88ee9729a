#pragma once
// The value combo: a closed face showing one value with a drop-down button,
// and a borderless popup that carries a list control. The face does the
// geometry, keys and mouse; subclasses supply the list and the painting
// of the value. The value is a model index of the list, so it can never point
// at an entry that has been removed: it just becomes empty.
#include <QFrame>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include "controls/widgets/ControlEvents.h"
#include "controls/widgets/ViewComboGeometry.h"

class QAbstractItemView;

namespace controls {

class TCustomViewCombo;

class TPopupWindow : public QFrame {
    Q_OBJECT
public:
    explicit TPopupWindow(QWidget* owner);

    // The list's current entry, and making an entry current.
    virtual QModelIndex GetValue() const = 0;
    virtual void SetValue(const QModelIndex& value) = 0;
    virtual void CloseUp(bool Accept);

    TCustomViewCombo* Combo() const { return FCombo; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TCustomViewCombo* FCombo = nullptr;
};

class TCustomViewCombo : public QWidget {
    Q_OBJECT
public:
    explicit TCustomViewCombo(QWidget* parent = nullptr);
    ~TCustomViewCombo() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TDropDownAlign DropDownAlign() const { return FDropDownAlign; }
    void SetDropDownAlign(TDropDownAlign value) { FDropDownAlign = value; }
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int value) { FDropDownRows = value; }
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int value) { FDropDownWidth = value; }
    bool PopupVisible() const { return FPopup && FDroppedDown; }
    // The text of the chosen item (what the face shows; readers hear it as the value).
    QString ValueText() const { return FValue.data(Qt::DisplayRole).toString(); }
    bool DroppedDown() const { return FDroppedDown; }
    bool ButtonPressed() const { return FButtonPressed; }
    int ButtonWidth() const { return FButtonWidth; }
    TPopupWindow* Popup() const { return FPopup; }
    // The popup's screen rectangle for the combo where it is now.
    QRect PopupGeometry() const;

    virtual void CloseUp(bool Accept);
    virtual void DropDown();

    TNotifyEvent OnChange, OnCloseUp, OnDropDown;

    QSize sizeHint() const override;

    // Called by the popup.
    void StopTracking();
    void UpdateButtonState(QPoint point);
    QAbstractItemView* View() const { return FView; }
    void SetView(QAbstractItemView* view) { FView = view; }

protected:
    virtual void Change();
    virtual bool IsValidValue(QModelIndex& value) const { return value.isValid(); }
    virtual int GetExtraWidth() const { return 2; }
    virtual int GetExtraHeight() const { return 2; }
    virtual int GetItemHeight() const { return 16; }
    virtual void PaintValue(QPainter& painter, const QRect& rect, bool selected);

    QModelIndex ValueIndex() const { return FValue; }
    void SetValueIndex(const QModelIndex& index) { FValue = index; }
    // The client area inside the sunken edge.
    QRect ClientRect() const { return rect().adjusted(2, 2, -2, -2); }

    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

    TAlignment FAlignment = taLeftJustify;
    int FButtonWidth;
    TDropDownAlign FDropDownAlign = daLeft;
    int FDropDownRows = 8;
    int FDropDownWidth = 0;
    bool FFocused = false;
    bool FDroppedDown = false;
    bool FButtonPressed = false;
    QPersistentModelIndex FValue;
    QPointer<QAbstractItemView> FView;
    bool FTracking = false;
    TPopupWindow* FPopup = nullptr;

private:
    friend class TPopupWindow;
    bool handleKey(QKeyEvent* event, bool fromPopup);
};

} // namespace controls
