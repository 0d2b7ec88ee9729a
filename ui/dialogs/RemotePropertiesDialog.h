#pragma once
// Properties of the selected remote items: name, type, location, size, date and the
// nine permission boxes. OK gives 1 with Mask (the checked boxes' bits, or 0 when no
// box was clicked) and Changed; Cancel, Esc and the close box give 2.
#include <QDialog>
#include <QIcon>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ui {

// One selected row as the dialog describes it.
struct TPropertiesItem {
    std::string Caption;
    std::string TypeText;
    QIcon Icon;
    uint16_t Attr = 0;
    int64_t Size = 0;
    double Date = 0;
};

class TfrmProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProperties(QWidget* Parent = nullptr);

    // Inputs.
    std::vector<TPropertiesItem> Items;
    std::string Location; // the folder in server form, ending in one closing character
    bool CanChange = false;
    // Outputs.
    uint16_t Mask = 0;
    bool Changed = false;

protected:
    void showEvent(QShowEvent* Event) override;
    void reject() override { done(2); } // Esc and the close box: Cancel

private:
    void FormShow();
    void cbOwnerReadClick();
    void btnOKClick();

    QLabel *imgIcon, *lblFileName, *lblDesc1, *lblDesc2, *lblDesc3, *lblDesc4, *lblType, *lblLocation, *lblSize,
        *lblDate, *lblAttributes, *lblOwner, *lblGroup, *lblEveryone;
    QCheckBox* FBoxes[9];
    QPushButton *btnOK, *btnCancel;
    QTabWidget* FPages;
};

} // namespace ui
