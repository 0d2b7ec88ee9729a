#pragma once
// The usage window shown for "-?" (or "--help") instead of the main window.
// OK, Enter, Escape and closing it all end the program, which never showed more.
#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {

class TfrmCommandLineOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCommandLineOptions(QWidget* Parent = nullptr);

    QLabel* lblUsage = nullptr;
    QPushButton* btnOK = nullptr;
};

} // namespace ui
