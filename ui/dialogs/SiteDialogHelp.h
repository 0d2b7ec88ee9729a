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
// book the application's again.
bool ShowHelpPage(int topic);
// Gives a control its pop-up help topic.
void SetHelpContext(QWidget* control, int topic);

} // namespace ui
