#pragma once
// The file-mask menu of the pane toolbars: four presets, then up to four masks the
// user typed in the mask dialog during this run, newest first.
#include <QString>
#include <QStringList>

namespace ui {

// "&1 Archive Files (*.zip;...)" ... "&4 All Files (*.*)".
const QStringList& MaskPresetCaptions();

// The mask a preset caption stands for: the trimmed caption's text between " ("
// and its last character; a caption without " (" gives its text after the "&",
// the digit and the blank.
QString MaskFromMenuCaption(const QString& caption);

// The recent typed masks (items 5 to 8 of the menu). Masks are kept as typed;
// captions are made from them for display only, so a mask holding " (" or "&"
// comes back exactly as it went in.
class TRecentMasks {
public:
    static constexpr int Capacity = 4;
    static constexpr int FirstItemNumber = 5;

    // Puts a mask at the head: an equal one (letter case counts) moves up from
    // where it was; otherwise the others move down and the fifth is dropped.
    void Record(const QString& mask);

    int Count() const { return int(FMasks.size()); }
    const QString& Mask(int index) const { return FMasks.at(index); } // 0 = newest
    // "&5 *.txt" for index 0, with "&" in the mask doubled so it shows as typed.
    QString Caption(int index) const;
    // The separator and the items show once a mask has been recorded.
    bool SeparatorVisible() const { return !FMasks.isEmpty(); }

private:
    QStringList FMasks;
};

} // namespace ui
