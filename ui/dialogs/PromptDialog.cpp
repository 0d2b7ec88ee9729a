#include "ui/dialogs/PromptDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace ui {

TPromptDialog::TPromptDialog(QWidget* Parent) : QDialog(Parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

QPushButton* TPromptDialog::AddButton(QHBoxLayout* Row, const char* Name, int Result)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this, [this, Result] { done(Result); });
    Row->addWidget(button);
    return button;
}

QLabel* TPromptDialog::MakeWarningIcon(const char* Name)
{
    auto* icon = new QLabel(this);
    icon->setObjectName(QString::fromLatin1(Name));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

void TPromptDialog::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        done(FEscapeResult);
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TPromptDialog::reject() { done(2); }

} // namespace ui
