/*
 * Creates a flat tool button on the form and runs context-help mode around it. Watching the form's
 * resize, show and child-added events, it keeps the button in the menu bar's top-right corner or
 * at the form's top-right corner. Click either calls OnClick, or presses the button down, pushes
 * the help cursor and starts filtering every event of the application. The next left press
 * anywhere ends the mode and shows that point's topic; its release is then swallowed before the
 * application-wide filter is removed. Escape, or a left release away from the button, ends the
 * mode without help.
 */
#include "controls/widgets/HelpButton.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include "controls/widgets/HelpButtonGeometry.h"
#include "controls/widgets/HelpSystem.h"

namespace controls {

THelpButton::THelpButton(QWidget* form) : QObject(form), FForm(form)
{
    FButton = new QToolButton(form);
    FButton->setAutoRaise(true);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setText(QStringLiteral("?"));
    FButton->setIcon(form->style()->standardIcon(QStyle::SP_TitleBarContextHelpButton, nullptr, form));
    FButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FButton->setAccessibleName(QStringLiteral("Help"));
    connect(FButton, &QToolButton::clicked, this, &THelpButton::Click);
    form->installEventFilter(this);
    place();
}

THelpButton::~THelpButton()
{
    if (FHelpMode)
        endHelpMode();
    // qApp is checked because the application object may already be gone when the button is
    // destroyed.
    if (qApp)
        qApp->removeEventFilter(this); // also while the release of a help click is awaited
    // The form may be going too: the menu bar forgets a deleted corner widget by
    // itself, and a deleted button is simply gone.
    delete FButton.data();
}

QMenuBar* THelpButton::menuBar() const
{
    if (!FForm)
        return nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(FForm.data()))
        return main->menuWidget() ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    // Only a menu bar that is a direct child of the form is used, not one inside nested widgets.
    return FForm->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void THelpButton::place()
{
    if (!FForm || !FButton)
        return;
    QMenuBar* bar = menuBar();
    // A frameless window is treated as having no title bar. HelpButtonRect then returns an empty
    // rectangle and the button is hidden.
    const bool hasTitleBar = !(FForm->windowFlags() & Qt::FramelessWindowHint);
    if (bar && hasTitleBar) {
        // place runs on every resize, show and child added, so the corner widget is set only when
        // it is not this button already.
        if (bar->cornerWidget(Qt::TopRightCorner) != FButton)
            bar->setCornerWidget(FButton, Qt::TopRightCorner);
    } else {
        // Takes the button back onto the form if an earlier call put it elsewhere, for example in
        // a menu bar corner.
        if (FButton->parentWidget() != FForm)
            FButton->setParent(FForm);
        const QSize size = FButton->sizeHint();
        const QRect r = HelpButtonRect(FForm->size(), size, hasTitleBar, false);
        // The early return skips setVisible, so the button stays hidden here whatever FVisible
        // says.
        if (r.isEmpty()) {
            FButton->hide();
            return;
        }
        FButton->setGeometry(r);
        FButton->raise();
    }
    FButton->setVisible(FVisible);
}

void THelpButton::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    FButton->setEnabled(value);
}

void THelpButton::SetHint(const QString& value)
{
    FHint = value;
    FButton->setToolTip(value);
}

void THelpButton::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    place();
}

void THelpButton::Repaint()
{
    if (FButton)
        FButton->update();
}

void THelpButton::Click()
{
    // A disabled button ignores Click entirely, including OnClick.
    if (!FEnabled)
        return;
    if (OnClick) {
        OnClick(this);
        return;
    }
    // A second Click while the mode is on changes nothing. The help cursor is therefore pushed
    // only once, matching the single restoreOverrideCursor in endHelpMode.
    if (FHelpMode)
        return;
    FHelpMode = true;
    FButton->setDown(true);
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    // The application-wide filter sees presses on any widget before the widget itself does.
    qApp->installEventFilter(this);
}

void THelpButton::endHelpMode()
{
    FHelpMode = false;
    // The application-wide filter stays until the help click's release has
    // been taken: that release goes to the clicked control, not to the form.
    if (!FSwallowRelease)
        qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    if (FButton)
        FButton->setDown(false);
}

int THelpButton::HelpContextAt(QPoint globalPos)
{
    // Disabled controls count too; a control's inner parts (a list's viewport)
    // take their control's topic.
    for (QWidget* w = QApplication::widgetAt(globalPos); w; w = w->parentWidget()) {
        // The walk goes widget to parent and stops after the first window it reaches. A dialog's
        // controls therefore never take a topic from the window that owns the dialog. No widget at
        // the point, or no property up to the window, gives 0.
        const QVariant value = w->property("HelpContext");
        if (value.isValid())
            return value.toInt();
        if (w->isWindow())
            break;
    }
    return 0;
}

void THelpButton::showContextHelp(QPoint globalPos)
{
    const int topic = HelpContextAt(globalPos);
    if (topic == 0)
        return;
    // ContextPopup reads the application's help file, so the button's own file is swapped in only
    // for this call.
    const QString saved = THelpSystem::HelpFile();
    if (!FHelpFile.isEmpty())
        THelpSystem::SetHelpFile(FHelpFile);
    THelpSystem::ContextPopup(topic, globalPos);
    THelpSystem::SetHelpFile(saved); // put back, also when the topic was not found
}

bool THelpButton::eventFilter(QObject* watched, QEvent* event)
{
    // ChildAdded also catches a menu bar added after the button was made, so the button moves into
    // it. The event is not consumed.
    if (watched == FForm
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::ChildAdded))
        place();
    if (!FHelpMode) {
        // Outside help mode, the only job left is to swallow the release that follows the help
        // click, wherever it arrives, and then drop the application-wide filter.
        if (FSwallowRelease && event->type() == QEvent::MouseButtonRelease) {
            FSwallowRelease = false;
            qApp->removeEventFilter(this);
            return true;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Non-left presses pass on to the control as usual.
        if (mouse->button() != Qt::LeftButton)
            return false;
        FSwallowRelease = true; // the click was for the help, not for the control
        endHelpMode();
        showContextHelp(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A left release anywhere but on the button ends the mode without showing help. The
        // button's own release passes through.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && watched != FButton) {
            endHelpMode();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            endHelpMode();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace controls
