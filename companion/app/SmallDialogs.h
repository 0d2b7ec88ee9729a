#pragma once
// The about box and the dialog that closes a successful transfer.
#include <QDialog>

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

class CTransferDoneDlg : public QDialog {
public:
    explicit CTransferDoneDlg(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
