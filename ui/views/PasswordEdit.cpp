/*
 * Switches a line edit between masked and plain echo. The mask is an asterisk, supplied by a proxy
 * style that overrides only the password-character hint.
 */
#include "ui/views/PasswordEdit.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace ui {

namespace {

// The desktop style's own mask character varies ("•", "●"); hidden passwords show "*".
class TAsteriskStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override
    {
        if (Hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

} // namespace

void ApplyPasswordChar(QLineEdit& Edit, bool HidePasswords)
{
    if (HidePasswords) {
        // The proxy is installed once per edit, so repeated calls create no further style objects;
        // it stays installed after unmasking.
        if (!dynamic_cast<TAsteriskStyle*>(Edit.style())) {
            auto* style = new TAsteriskStyle;
            style->setParent(&Edit); // goes with the edit
            Edit.setStyle(style);
        }
        Edit.setEchoMode(QLineEdit::Password);
    } else {
        Edit.setEchoMode(QLineEdit::Normal);
    }
}

} // namespace ui
