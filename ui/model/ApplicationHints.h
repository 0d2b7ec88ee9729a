#pragma once
// The application-wide tool-tip switch: while it is off, no widget of the
// application shows a tool tip.

namespace ui {

void SetApplicationShowHint(bool show);
bool ApplicationShowHint();

} // namespace ui
