#pragma once
// A small 8-bit canvas for drawing the project's clips: filled shapes tested
// pixel by pixel, so the frames come out the same on every machine.
#include <cstdint>
#include <utility>
#include <vector>

#include "controls/widgets/AviClip.h"

namespace clipgen {

// Palette indexes of the clips.
enum Colour : uint8_t {
    Back = 0,
    Black,
    White,
    Grey,
    FolderFace,
    FolderShade,
    Blue,
    LightBlue,
    Red,
    Green,
    Lens,
    Handle,
    BinGrey,
    DarkBlue,
    Orange,
    Silver,
    ColourCount
};

std::vector<controls::AviRgb> ClipPalette();

class ClipCanvas {
public:
    ClipCanvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height, Back) {}
    int Width() const { return w_; }
    int Height() const { return h_; }
    const std::vector<uint8_t>& Pixels() const { return px_; }

    void Set(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < w_ && y < h_)
            px_[size_t(y) * w_ + x] = c;
    }
    void FillRect(int x0, int y0, int x1, int y1, uint8_t c); // inclusive corners
    void FrameRect(int x0, int y0, int x1, int y1, uint8_t c);
    void FillEllipse(double cx, double cy, double rx, double ry, uint8_t c);
    void Ring(double cx, double cy, double inner, double outer, uint8_t c);
    void Line(double x0, double y0, double x1, double y1, double thickness, uint8_t c);
    void FillPolygon(const std::vector<std::pair<double, double>>& points, uint8_t c);

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

// Pictures the clips are made of; (x, y) is the top-left corner, `scale` 1 is
// the natural size.
void DrawFolder(ClipCanvas& c, int x, int y, bool open = false); // 32 × 24
void DrawPaper(ClipCanvas& c, int x, int y, double scale = 1.0); // 14 × 18
void DrawMagnifier(ClipCanvas& c, double cx, double cy);         // lens centre
void DrawMonitor(ClipCanvas& c, int x, int y);                   // 30 × 28
void DrawBin(ClipCanvas& c, int x, int y);                       // 26 × 30
void DrawComputer(ClipCanvas& c, int x, int y);                  // 14 × 16, small

} // namespace clipgen
