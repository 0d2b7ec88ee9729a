#pragma once
// What a screen reader calls the controls of a dialog or of one of its pages: the
// controls a user can reach whose accessible names are empty or the same as
// another's on the same page (a page of a tab or stack widget, else the whole).
// Controls inside a hidden part (a pane another tab shows instead) are not reached.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QStringList>
#include <QWidget>

inline QString AccessibleNameOf(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// "page: name" (the page's object name) for every control that shares its name with another on its page,
// and "page: <object name> has no name" for one without a name.
inline QStringList UnclearAccessibleNames(QWidget& dialog)
{
    QWidget* window = dialog.window();
    const auto pageOf = [&dialog](QWidget* w) {
        for (QWidget* p = w; p && p != &dialog; p = p->parentWidget())
            if (qobject_cast<QStackedWidget*>(p->parentWidget()))
                return p;
        return &dialog;
    };
    // Hidden itself, or inside a part that is hidden for a reason other than being a
    // page of a stack that shows another (such a page counts as its own page).
    const auto hidden = [&dialog](QWidget* w) {
        for (QWidget* p = w; p && p != &dialog; p = p->parentWidget())
            if (p->isHidden() && (p == w || !qobject_cast<QStackedWidget*>(p->parentWidget())))
                return true;
        return false;
    };
    QMap<QWidget*, QMap<QString, int>> counts;
    QStringList unclear;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                             || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w)
                             || qobject_cast<QComboBox*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QTextEdit*>(w)
                             || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())
                                 && !qobject_cast<QAbstractSpinBox*>(w->parentWidget())); // not the field of either
        // A pop-up's list (a combo box's) is a window of its own.
        if (!control || w->window() != window || hidden(w) || w->focusPolicy() == Qt::NoFocus)
            continue;
        const QString name = AccessibleNameOf(w);
        QWidget* page = pageOf(w);
        if (name.isEmpty())
            unclear << page->objectName() + QStringLiteral(": ") + w->objectName() + QStringLiteral(" has no name");
        else if (++counts[page][name] == 2)
            unclear << page->objectName() + QStringLiteral(": ") + name;
    }
    return unclear;
}
