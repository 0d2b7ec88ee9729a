#pragma once
// TdlgPassword: asks for the password of one session when a site has none stored.
#include <QDialog>

class QLineEdit;
class QLabel;

namespace ui {

class TdlgPassword : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPassword(QWidget* parent = nullptr);
    QLineEdit* editPassword = nullptr;
    QLabel* lblPrompt = nullptr;
};

// Runs the prompt through the message road; the password, or empty when cancelled.
QString AskSessionPassword(QWidget* parent = nullptr);

} // namespace ui
