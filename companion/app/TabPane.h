#pragma once
// One site pane of the tab control: address, user name, password and folder.
#include "core/SiteSettings.h"

#include <QWidget>

class QLineEdit;

class TabPane : public QWidget, public TabPaneData {
public:
    explicit TabPane(QWidget* parent = nullptr);

    // TRUE: the edits into the strings; FALSE: the strings into the edits.
    void UpdateData(bool bSaveAndValidate);
    void SetReadOnly(bool readOnly);

    QLineEdit* m_editUser;
    QLineEdit* m_editPassword;
    QLineEdit* m_editFolder;
    QLineEdit* m_editAddress;

protected:
    // Enter and Escape inside a pane neither close the pane nor the program.
    void keyPressEvent(QKeyEvent* event) override;
};

// Text of the edits and back: settings hold UTF-8 bytes.
QString FromBytes(const std::string& bytes);
std::string ToBytes(const QString& text);
