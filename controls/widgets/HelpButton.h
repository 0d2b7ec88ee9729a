#pragma once
// THelpButton: the help button of a window. Linux desktops leave the title bar
// to the window manager, so the button sits at the right end of the window's
// menu bar, or in its top-right corner when it has none. A click fires OnClick
// or, without a handler, starts context-help mode: the pointer becomes the
// help pointer and the next left click on a control shows that control's help
// topic (its "HelpContext" property) as a pop-up from the help file.
#include <QObject>
#include <QPointer>
#include <QString>

#include "controls/widgets/ControlEvents.h"

#include <QToolButton>
class QWidget;
class QMenuBar;

namespace controls {

class THelpButton : public QObject {
    Q_OBJECT
public:
    explicit THelpButton(QWidget* form);
    ~THelpButton() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    QString HelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString& value) { FHelpFile = value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString& value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);

    void Click();
    void Repaint();

    bool HelpMode() const { return FHelpMode; }
    // The button on the screen (tests click it).
    QToolButton* Button() const { return FButton; }

    TNotifyEvent OnClick;

    // The help topic of the control at a screen point: the "HelpContext" of
    // the widget there or of the nearest parent that has one; 0 for none.
    static int HelpContextAt(QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void endHelpMode();
    void showContextHelp(QPoint globalPos);
    QMenuBar* menuBar() const;

    QPointer<QWidget> FForm;
    QPointer<QToolButton> FButton;
    bool FEnabled = true;
    QString FHelpFile;
    QString FHint;
    bool FVisible = true;
    bool FHelpMode = false;
    bool FSwallowRelease = false;
};

} // namespace controls
