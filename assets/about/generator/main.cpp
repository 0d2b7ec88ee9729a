// Draws the about box's pictures: the product logo "drovane.grf" (GIF data), the
// sponsor banners adv/adv1.gif to adv/adv3.gif (animated, played once) and the
// maker's logo "teluran-logo.png".
//
//   ostrand_aboutgen <assets/about folder>
//
// The GIFs are drawn without anti-aliasing in a small fixed palette, so every pixel
// is one of the palette's colours and is written as it is.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <gif_lib.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The sixteen colours every GIF is written in. writeGif stores them in this order as the global
// colour map, so a pixel's GIF index is its position in this vector.
const std::vector<QColor> Palette = {
    QColor(0, 0, 0),          QColor(255, 255, 255),    QColor(0x1b, 0x22, 0x2c), QColor(0x2f, 0x6f, 0xdf),
    QColor(0x6c, 0xb4, 0xff), QColor(0x3d, 0xb8, 0x6b), QColor(0xf2, 0xa3, 0x3a), QColor(0x8a, 0x94, 0xa3),
    QColor(0x33, 0x3b, 0x47), QColor(0xd9, 0xe6, 0xf7), QColor(0x24, 0x4a, 0x8f), QColor(0xe0, 0x4f, 0x4f),
    QColor(0x15, 0x15, 0x18), QColor(0x9f, 0xd8, 0xb0), QColor(0x55, 0x60, 0x70), QColor(0xff, 0xd9, 0x8a),
};
// Names Palette entries by position, so Palette[Blue] is index 3. The enum order must match the
// vector, or drawings pick the wrong colour.
enum Colour { Black, White, Slate, Blue, Sky, Green, Orange, Grey, DarkSlate, Ice, Navy, Red, Ink, Mint, Steel, Sand };

// One picture of an animation. writeGif only uses delay when there is more than one frame; the
// last frame of each banner uses 0.
struct Frame {
    QImage image;
    int delay = 0; // hundredths of a second
};

// Uses Format_RGB32 because writeGif reads every scanline as QRgb values. A different format would
// break that.
QImage canvas(int w, int h, Colour background)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Palette[background]);
    return image;
}

// NoAntialias turns off blended glyph edges, so text pixels stay near the pen colour and nearest
// maps them back to it.
QFont font(int pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// drawText with a rectangle honours flags and breaks lines at '\n'. The banners rely on this for
// their two-line captions.
void text(QPainter& p, const QRect& box, Colour colour, int pixels, bool bold, const QString& s,
          int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(font(pixels, bold));
    p.setPen(Palette[colour]);
    p.drawText(box, flags, s);
}

// Returns the palette index with the smallest squared RGB distance. The strict < keeps the lower
// index on a tie. The start value 2^30 is above the largest possible distance (3·255² = 195075),
// so entry 0 always sets the first best. Example: qRgb(250,250,250) is 75 from White and 1498 from
// Ice, so the result is 1.
int nearest(QRgb rgb)
{
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < int(Palette.size()); ++i) {
        const int dr = qRed(rgb) - Palette[i].red(), dg = qGreen(rgb) - Palette[i].green(),
                  db = qBlue(rgb) - Palette[i].blue();
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance)
            bestDistance = d, best = i;
    }
    return best;
}

// Turns giflib's GIF_ERROR into an exception naming the step. With a null gif, the text for error
// code 0 is used.
void check(int result, GifFileType* gif, const char* what)
{
    if (result == GIF_ERROR)
        throw std::runtime_error(std::string(what) + ": " + GifErrorString(gif ? gif->Error : 0));
}

// frames must not be empty, and every frame must be the size of the first. Each image is written
// over the whole screen and its rows are read to that width.
void writeGif(const QString& fileName, const std::vector<Frame>& frames)
{
    int error = 0;
    // Passing false means an existing file is overwritten rather than refused.
    GifFileType* gif = EGifOpenFileName(QFile::encodeName(fileName).constData(), false, &error);
    if (!gif)
        throw std::runtime_error("cannot create " + fileName.toStdString());
    // Selects GIF89, which the graphics control extensions below need.
    EGifSetGifVersion(gif, true);
    std::vector<GifColorType> colours;
    for (const QColor& c : Palette)
        colours.push_back({GifByteType(c.red()), GifByteType(c.green()), GifByteType(c.blue())});
    // The count, 16, is a power of two, which GifMakeMapObject requires for a colour map.
    ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
    const int w = frames[0].image.width(), h = frames[0].image.height();
    // Colour resolution is 8 and the background is index 0. No frame gets a local map, so all
    // frames index into this one.
    check(EGifPutScreenDesc(gif, w, h, 8, 0, map), gif, "screen");
    for (const Frame& frame : frames) {
        // A single picture gets no control block, so its delay never reaches the file.
        if (frames.size() > 1) {
            GraphicsControlBlock control{};
            // Every frame covers the full screen, so the next frame replaces it whole whatever the
            // disposal.
            control.DisposalMode = DISPOSE_DO_NOT;
            control.DelayTime = frame.delay;
            control.TransparentColor = NO_TRANSPARENT_COLOR;
            GifByteType block[4];
            EGifGCBToExtension(&control, block);
            check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block), gif, "control");
        }
        // Full-screen at (0,0), not interlaced, with no local colour map.
        check(EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr), gif, "image");
        std::vector<GifPixelType> row(w);
        for (int y = 0; y < h; ++y) {
            // Rows are read straight as QRgb, which holds only for the Format_RGB32 images that
            // canvas makes.
            const auto* line = reinterpret_cast<const QRgb*>(frame.image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = GifPixelType(nearest(line[x]));
            check(EGifPutLine(gif, row.data(), w), gif, "line");
        }
    }
    GifFreeMapObject(map);
    // EGifCloseFile releases the handle, so check gets no handle to read an error from.
    check(EGifCloseFile(gif, &error), nullptr, "close");
    // giflib makes the file readable by its owner only; these are shipped files.
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// The product logo: a blue tile with an up and a down arrow, and the name.
std::vector<Frame> productLogo()
{
    // The 40×40 tile at x 37 leaves 37 pixels on each side of the 114-wide image, so it sits
    // centred. The up arrow (white shaft x 51–55) and the down arrow (sky shaft x 60–64) overlap
    // in height between y 20 and 33.
    QImage image = canvas(114, 80, Slate);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette[Blue]);
    p.drawRect(37, 4, 40, 40);
    p.setBrush(Palette[White]);
    p.drawPolygon(QPolygon({QPoint(47, 20), QPoint(53, 11), QPoint(59, 20)}));
    p.drawRect(51, 20, 5, 14);
    p.setBrush(Palette[Sky]);
    p.drawPolygon(QPolygon({QPoint(56, 28), QPoint(62, 37), QPoint(68, 28)}));
    p.drawRect(60, 14, 5, 14);
    text(p, QRect(0, 50, 114, 22), White, 16, true, QStringLiteral("Wendrow"), Qt::AlignCenter);
    // One frame, so writeGif writes no control block.
    return {{image, 0}};
}

// Banner 1: a transfer bar fills, then the line about resuming.
std::vector<Frame> resumeBanner()
{
    std::vector<Frame> frames;
    // Nine frames. Steps 0–3 show the orange "lost" bar at 0, 12, 24 and 36%. Steps 4–8 show the
    // green "resumed" bar at 52, 64, 76, 88 and 100%. min keeps the last value at 100.
    for (int step = 0; step <= 8; ++step) {
        QImage image = canvas(400, 50, Black);
        QPainter p(&image);
        p.setPen(Palette[Steel]);
        p.setBrush(Palette[DarkSlate]);
        // With a 1-pixel pen, drawRect outlines x 14–194, y 30–40. The fill starts one pixel
        // inside it.
        p.drawRect(14, 30, 180, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(step < 4 ? Palette[Orange] : Palette[Green]);
        // The bar width is 179·step/8 in integer steps: step 4 gives 89, step 8 gives the full
        // 179.
        p.drawRect(15, 31, 179 * std::min(step, 8) / 8, 9);
        text(p, QRect(14, 8, 180, 18), Ice, 12, false,
             step < 4 ? QStringLiteral("Connection lost at %1%").arg(step * 12)
                      : QStringLiteral("Resumed: %1%").arg(std::min(100, step * 12 + 4)));
        if (step == 8)
            text(p, QRect(206, 4, 190, 42), White, 14, true,
                 QStringLiteral("Transfers that pick up\nwhere they left off"));
        // 30 hundredths means 0.3 s per step, 2.4 s in all. The final frame, which holds the
        // caption, has delay 0.
        frames.push_back({image, step == 8 ? 0 : 30});
    }
    return frames;
}

// Banner 2: a file travels from the local folder to the server.
std::vector<Frame> dragBanner()
{
    std::vector<Frame> frames;
    // Seven frames. The sheet's left edge moves 14 pixels a step from x 50 to 134. At step 6 it
    // ends at x 145, just left of the server box at 150.
    for (int step = 0; step <= 6; ++step) {
        QImage image = canvas(400, 50, Black);
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette[Orange]);
        p.drawRect(12, 14, 34, 24);
        p.drawRect(12, 10, 14, 6);
        p.setBrush(Palette[Steel]);
        p.drawRect(150, 8, 30, 36);
        p.setBrush(Palette[Sky]);
        p.drawRect(154, 14, 22, 3);
        p.drawRect(154, 22, 22, 3);
        p.drawRect(154, 30, 22, 3);
        const int x = 50 + step * 14;
        p.setBrush(Palette[White]);
        p.drawRect(x, 18, 12, 16);
        p.setBrush(Palette[Grey]);
        p.drawRect(x + 2, 22, 8, 1);
        p.drawRect(x + 2, 26, 8, 1);
        if (step == 6)
            text(p, QRect(196, 4, 200, 42), White, 14, true,
                 QStringLiteral("Drag files between your\ncomputer and the server"));
        // 0.2 s per step. Only the final frame carries the caption.
        frames.push_back({image, step == 6 ? 0 : 20});
    }
    return frames;
}

// Banner 3: sites appear in a list, one by one.
std::vector<Frame> sitesBanner()
{
    const QStringList sites{QStringLiteral("ftp.example.org"), QStringLiteral("files.example.net"),
                            QStringLiteral("mirror.example.com")};
    std::vector<Frame> frames;
    // Four frames. Step 0 shows an empty list and each later step adds one row 13 pixels lower:
    // text at y 5, 18 and 31, dots at y 9, 22 and 35.
    for (int step = 0; step <= 3; ++step) {
        QImage image = canvas(400, 50, Black);
        QPainter p(&image);
        p.setPen(Palette[Steel]);
        p.setBrush(Palette[Ink]);
        p.drawRect(12, 3, 170, 44);
        for (int i = 0; i < step; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette[Green]);
            p.drawRect(18, 9 + i * 13, 6, 6);
            text(p, QRect(30, 5 + i * 13, 150, 14), Ice, 11, false, sites[i]);
        }
        if (step == 3)
            text(p, QRect(196, 4, 200, 42), White, 14, true, QStringLiteral("All your servers\nin one site list"));
        frames.push_back({image, step == 3 ? 0 : 45});
    }
    return frames;
}

// The maker's mark: a teal ring around a sand-coloured dot (anti-aliased PNG).
QImage makerLogo()
{
    // This mark is saved as PNG, not reduced to Palette. So it may use transparency, anti-aliasing
    // and a ring colour that Palette does not have.
    QImage image(36, 36, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The 5-pixel pen is centred on the ellipse of radius 14 around (18,18), so the ring covers
    // radii of about 11.5 to 16.5. The dot has radius 5.
    p.setPen(QPen(QColor(0x3d, 0xb8, 0xa8), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, 28, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(Palette[Sand]);
    p.drawEllipse(QRectF(13, 13, 10, 10));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is built, so no display is needed. The application object is
    // still required for fonts and painting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrand_aboutgen <assets/about folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates the adv subfolder for the banners. A failure here shows up as writeGif's "cannot
    // create" error.
    out.mkpath(QStringLiteral("adv"));
    try {
        // Each write throws on failure, which skips the remaining pictures and ends with exit code
        // 1. Files written before the failure stay.
        writeGif(out.filePath(QStringLiteral("drovane.grf")), productLogo());
        writeGif(out.filePath(QStringLiteral("adv/adv1.gif")), resumeBanner());
        writeGif(out.filePath(QStringLiteral("adv/adv2.gif")), dragBanner());
        writeGif(out.filePath(QStringLiteral("adv/adv3.gif")), sitesBanner());
        // QImage::save picks PNG from the file suffix and returns false on failure.
        if (!makerLogo().save(out.filePath(QStringLiteral("teluran-logo.png"))))
            throw std::runtime_error("cannot write teluran-logo.png");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ostrand_aboutgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
