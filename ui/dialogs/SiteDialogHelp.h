#pragma once
// Help for the site manager, preferences, URL and compare dialogs: the pop-up topics
// of their controls live in the window help book, the pages their Help buttons open
// in the page book.
#include <QString>

class QWidget;

namespace ui {

// The window help book "<program folder>/Viri95.hlp" becomes the application's.
void UseWindowHelpBook();
// Shows a page of the "Wendrow" book in the desktop's browser, then makes the window
// book the application's again; when no page could be shown the user is told why.
bool ShowHelpPage(int topic);
// The error box for a page of Book that could not be shown: no program could show
// it, or the help is not installed.
void TellHelpNotShown(const QString& Book);
// F1 in the window shows the pop-up help of the control that has the focus (the
// topic of the control or of its nearest parent that has one).
void InstallContextHelpKey(QWidget* window);
// Gives a control its pop-up help topic.
void SetHelpContext(QWidget* control, int topic);

} // namespace ui
