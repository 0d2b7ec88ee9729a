#pragma once
// Password edits of the dialogs: an asterisk for each character while passwords
// are hidden (the option of the same name), the plain text otherwise.
class QLineEdit;

namespace ui {

void ApplyPasswordChar(QLineEdit& Edit, bool HidePasswords);

} // namespace ui
