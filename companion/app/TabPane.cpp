#include "TabPane.h"

#include "DialogUnits.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>

QString FromBytes(const std::string& bytes)
{
    const QByteArray raw = QByteArray::fromStdString(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    return utf8.hasError() ? QString::fromLatin1(raw) : text;
}

std::string ToBytes(const QString& text)
{
    return text.toStdString();
}

TabPane::TabPane(QWidget* parent) : QWidget(parent)
{
    const DialogUnits du(font());
    const char* labels[] = {"FTP Address", "Username", "Password", "Directory"};
    const int ys[] = {16, 39, 62, 85};
    QLineEdit** edits[] = {&m_editAddress, &m_editUser, &m_editPassword, &m_editFolder};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(labels[i]), this);
        label->setGeometry(du.Rect(24, ys[i] + 4, 70, 10));
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setGeometry(du.Rect(98, ys[i], 117, 16));
        label->setBuddy(*edits[i]);
    }
    m_editPassword->setEchoMode(QLineEdit::Password);
    resize(du.X(239), du.Y(127));
}

void TabPane::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_strAddress = ToBytes(m_editAddress->text());
        m_strFolder = ToBytes(m_editFolder->text());
        m_strPassword = ToBytes(m_editPassword->text());
        m_strUser = ToBytes(m_editUser->text());
    } else {
        m_editAddress->setText(FromBytes(m_strAddress));
        m_editFolder->setText(FromBytes(m_strFolder));
        m_editPassword->setText(FromBytes(m_strPassword));
        m_editUser->setText(FromBytes(m_strUser));
    }
}

void TabPane::SetReadOnly(bool readOnly)
{
    for (QLineEdit* edit : {m_editAddress, m_editUser, m_editPassword, m_editFolder})
        edit->setReadOnly(readOnly);
}

void TabPane::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
