#pragma once
// TfrmMask: the file mask of one pane, typed or picked from four presets.
#include <QDialog>

class QComboBox;
class QLabel;

namespace ui {

// What the dialog needs of the pane whose mask it edits.
class TMaskPane {
public:
    virtual ~TMaskPane() = default;
    virtual bool IsLocal() const = 0;
    virtual QString GetMask() const = 0;
    virtual void SetMask(const QString& mask) = 0; // "" stands for "*.*"
};

class TfrmMask : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMask(TMaskPane& view, QWidget* parent = nullptr);
    void accept() override;

    QLabel* lblPrompt = nullptr;
    QComboBox* cmboMask = nullptr;

private:
    void cmboMaskClick(int index);
    TMaskPane& FView;
};

} // namespace ui
