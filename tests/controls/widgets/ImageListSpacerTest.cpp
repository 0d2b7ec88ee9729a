// TImageListEx (disabled images from a second list, change notices, the
// stored form) and the layout spacers' orientation rule.
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include "controls/widgets/ImageListEx.h"
#include "controls/widgets/Spacers.h"

using namespace controls;

namespace {

QPixmap solid(QColor c)
{
    QPixmap p(8, 8);
    p.fill(c);
    return p;
}

// Draws entry 0 of the list at the origin onto a white 8 × 8 canvas and samples the centre pixel.
QColor drawn(const TCustomImageList& list, bool enabled)
{
    QImage canvas(8, 8, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    list.Draw(p, 0, 0, 0, enabled);
    p.end();
    return canvas.pixelColor(4, 4);
}

} // namespace

TEST(ImageListEx, DisabledEntriesComeFromTheDisabledList)
{
    TImageListEx list(8, 8);
    list.Add(solid(QColor(0, 0, 255)));
    auto* disabled = new TCustomImageList(8, 8);
    disabled->Add(solid(QColor(0, 255, 0)));
    // Once a disabled list is set, disabled drawing takes the same index from it, and enabled
    // drawing still uses the list's own entries.
    list.SetDisabledImages(disabled);
    EXPECT_EQ(drawn(list, true), QColor(0, 0, 255));
    EXPECT_EQ(drawn(list, false), QColor(0, 255, 0));

    QSignalSpy changed(&list, &TCustomImageList::Changed);
    disabled->Add(solid(Qt::red)); // a change of the disabled list is a change of this one
    EXPECT_EQ(changed.count(), 1);

    // Deleting the disabled list clears the pointer, and disabled drawing falls back to greying,
    // which matches neither source colour.
    delete disabled; // freed first: greyed by the plain drawing from then on
    EXPECT_EQ(list.DisabledImages(), nullptr);
    QColor grey = drawn(list, false);
    EXPECT_NE(grey, QColor(0, 0, 255));
    EXPECT_NE(grey, QColor(0, 255, 0));
    EXPECT_EQ(drawn(list, true), QColor(0, 0, 255));

    // An index outside the list draws nothing.
    QImage canvas(8, 8, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // Index 5 lies outside the one-entry list, so the canvas stays white.
    list.Draw(p, 0, 0, 5, true);
    p.end();
    EXPECT_EQ(canvas.pixelColor(4, 4), QColor(Qt::white));
}

TEST(ImageListEx, StoredForm)
{
    TImageListEx list(8, 8);
    // The stored form starts with a 4-byte count in native byte order. A count of 0 or below
    // yields an empty list with no stream, and the bytes after it are ignored.
    for (qint32 n : {0, -5}) {
        QByteArray data(4, '\0');
        std::memcpy(data.data(), &n, 4);
        data += "ignored";
        list.ReadData(data);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_FALSE(list.HasStream());
    }
    // An empty list writes only a zero count.
    EXPECT_EQ(list.WriteData(), QByteArray(4, '\0'));

    TImageListEx source(8, 8);
    source.Add(solid(Qt::red));
    source.Add(solid(Qt::blue));
    // A round trip keeps both entries and writes back the same bytes.
    list.ReadData(source.WriteData());
    EXPECT_TRUE(list.HasStream());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Image(1).toImage().pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(list.WriteData(), source.WriteData());
}

TEST(Spacers, OrientationRule)
{
    struct Case {
        TOrientation from;
        TAlign align;
        TOrientation to;
        TAlign expected;
    };
    // Turning vertical maps top and client to left and bottom to right. Turning horizontal maps
    // left to top and right to bottom. A vertical spacer is then 6 wide and a horizontal one 8
    // high.
    const Case cases[] = {
        {soHorizontal, alTop, soVertical, alLeft},     {soHorizontal, alBottom, soVertical, alRight},
        {soHorizontal, alClient, soVertical, alLeft},  {soVertical, alLeft, soHorizontal, alTop},
        {soVertical, alRight, soHorizontal, alBottom},
    };
    for (const Case& c : cases) {
        TCustomSpacer s(c.from);
        s.SetAlign(c.align);
        s.SetOrientation(c.to);
        EXPECT_EQ(s.Align(), c.expected);
        if (c.to == soVertical)
            EXPECT_EQ(s.Width(), 6);
        else
            EXPECT_EQ(s.Height(), 8);
    }
    THorizontalSpacer h;
    EXPECT_EQ(h.Align(), alTop);
    EXPECT_EQ(h.sizeHint().height(), 8);
    EXPECT_EQ(h.maximumHeight(), 8);
    TVerticalSpacer v;
    EXPECT_EQ(v.Align(), alLeft);
    // SetWidth also caps the maximum width.
    v.SetWidth(26);
    EXPECT_EQ(v.maximumWidth(), 26);
    // The chosen colour fills the spacer's face.
    v.SetColor(Qt::red);
    EXPECT_EQ(v.grab().toImage().pixelColor(3, 3), QColor(Qt::red));
}
