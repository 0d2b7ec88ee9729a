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

namespace {
// An edit's text into its string. While the edit still shows the string as it was
// put there, the string keeps its bytes: a name that is not UTF-8 (a server's folder,
// shown with the fallback decoding) would otherwise come back as other bytes.
void TakeText(const QLineEdit* edit, std::string& bytes)
{
    if (edit->text() != FromBytes(bytes))
        bytes = ToBytes(edit->text());
}
} // namespace

void TabPane::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        TakeText(m_editAddress, m_strAddress);
        TakeText(m_editFolder, m_strFolder);
        TakeText(m_editPassword, m_strPassword);
        TakeText(m_editUser, m_strUser);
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
