#pragma once
// TfrmCompareOptions: what Compare Folders ignores. Made for each use, so the boxes
// start as "Ignore size differences" off and "Ignore date differences" on.
#include <QDialog>
#include <optional>

#include "ui/model/CompareRules.h"

class QCheckBox;

namespace ui {

class TfrmCompareOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCompareOptions(QWidget* parent = nullptr);
    TCompareOptions Options() const;

    QCheckBox* cbIgnoreSize = nullptr;
    QCheckBox* cbIgnoreDate = nullptr;
};

// Edit > Compare Folders: asks for the options; none when cancelled.
std::optional<TCompareOptions> AskCompareOptions(QWidget* parent = nullptr);

} // namespace ui
