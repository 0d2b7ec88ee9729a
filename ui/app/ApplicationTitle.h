#pragma once
// The caption of the main window while the transfer queues report their progress.
#include <string>

namespace ui {

// What the main window shows as its caption: its own caption, or the title the
// transfer queues give the program while their progress window is hidden (the
// progress, so that the task bar shows it); the product name alone means none.
std::string ShownWindowTitle(const std::string& Caption, const std::string& ApplicationTitle);

} // namespace ui
