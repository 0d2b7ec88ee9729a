#pragma once
// A one-line question: a small window with a prompt over an edit field, OK and
// Cancel. It runs through ExecDialog like every modal of the program, so a test
// answers it: the dialog is named "InputQuery", its field "edtValue".
class QString;
class QWidget;

namespace platform {

// Value comes in as the field's preset; OK puts the typed text into Value and
// gives true, Cancel leaves Value unchanged and gives false.
bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value);

} // namespace platform
