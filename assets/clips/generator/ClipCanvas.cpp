/*
 * Implements the clip palette, the canvas's shape fills and the small pictures built from them.
 * Each shape tests pixel centres (x+0.5, y+0.5) over a bounding box and writes through Set, which
 * drops pixels outside the canvas, so shapes may hang off any edge. Later calls overwrite earlier
 * ones, so the order of steps inside each Draw function decides what shows. Colours are indexes
 * into ClipPalette in the order of the Colour enum.
 */
#include "ClipCanvas.h"

#include <algorithm>
#include <cmath>

namespace clipgen {

std::vector<controls::AviRgb> ClipPalette()
{
    // Entry i is the colour of Colour value i, so the list must stay ColourCount (16) long and in
    // enum order.
    return {
        {192, 192, 192}, {0, 0, 0},       {255, 255, 255}, {128, 128, 128}, {250, 210, 90},  {190, 140, 30},
        {0, 60, 200},    {110, 170, 255}, {200, 30, 30},   {20, 150, 40},   {200, 235, 255}, {110, 70, 30},
        {96, 110, 124},  {0, 20, 100},    {250, 140, 20},  {224, 224, 224},
    };
}

void ClipCanvas::FillRect(int x0, int y0, int x1, int y1, uint8_t c)
{
    // Both corners are inclusive: FillRect(0,0,1,1) sets 4 pixels. When x1 < x0 or y1 < y0 nothing
    // is drawn.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            Set(x, y, c);
}

void ClipCanvas::FrameRect(int x0, int y0, int x1, int y1, uint8_t c)
{
    // A one-pixel outline of the same inclusive box. Corner pixels are simply set twice.
    for (int x = x0; x <= x1; ++x) {
        Set(x, y0, c);
        Set(x, y1, c);
    }
    for (int y = y0; y <= y1; ++y) {
        Set(x0, y, c);
        Set(x1, y, c);
    }
}

void ClipCanvas::FillEllipse(double cx, double cy, double rx, double ry, uint8_t c)
{
    // A zero or negative radius draws nothing and also avoids dividing by zero below.
    if (rx <= 0 || ry <= 0)
        return;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            // Scaling the distance by each radius turns the ellipse test into a unit-circle test.
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                Set(x, y, c);
        }
}

void ClipCanvas::Ring(double cx, double cy, double inner, double outer, uint8_t c)
{
    for (int y = int(std::floor(cy - outer)); y <= int(std::ceil(cy + outer)); ++y)
        for (int x = int(std::floor(cx - outer)); x <= int(std::ceil(cx + outer)); ++x) {
            // A pixel is kept when its centre's distance lies in [inner, outer]. DrawMagnifier's 7
            // to 9.5 gives a band about 2.5 pixels wide.
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d >= inner && d <= outer)
                Set(x, y, c);
        }
}

void ClipCanvas::Line(double x0, double y0, double x1, double y1, double thickness, uint8_t c)
{
    double half = thickness / 2;
    double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    int minX = int(std::floor(std::min(x0, x1) - half)), maxX = int(std::ceil(std::max(x0, x1) + half));
    int minY = int(std::floor(std::min(y0, y1) - half)), maxY = int(std::ceil(std::max(y0, y1) + half));
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // Projects the pixel centre onto the segment. Clamping t to [0,1] rounds the line's
            // ends. A zero-length line (len2 0) becomes a disc of radius half.
            double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
            if (std::hypot(px - t * vx, py - t * vy) <= half)
                Set(x, y, c);
        }
}

// Even-odd scanline fill over the rows of the polygon's y range. Each row tests every column of
// the canvas width. Fewer than three points draw nothing.
void ClipCanvas::FillPolygon(const std::vector<std::pair<double, double>>& pts, uint8_t c)
{
    if (pts.size() < 3)
        return;
    double minY = pts[0].second, maxY = minY;
    for (auto& p : pts) {
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    for (int y = int(std::floor(minY)); y <= int(std::ceil(maxY)); ++y) {
        double sy = y + 0.5;
        for (int x = 0; x < w_; ++x) {
            double sx = x + 0.5;
            bool inside = false;
            // j trails i and starts at the last point, so the closing edge is included.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                auto [xi, yi] = pts[i];
                auto [xj, yj] = pts[j];
                // An edge counts when it straddles the row and crosses it right of the pixel
                // centre. Horizontal edges never straddle, so their zero height is never divided
                // by.
                if ((yi > sy) != (yj > sy) && sx < (xj - xi) * (sy - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            if (inside)
                Set(x, y, c);
        }
    }
}

// The tab and back are filled in shade, then the face is filled over them and the outlines drawn
// last. The open face is a slanted quadrilateral whose top reaches x+34, 3 pixels past the back.
void DrawFolder(ClipCanvas& c, int x, int y, bool open)
{
    c.FillRect(x + 1, y, x + 12, y + 4, FolderShade);  // tab
    c.FillRect(x, y + 3, x + 31, y + 23, FolderShade); // back
    if (open)
        c.FillPolygon({{x + 4.0, y + 9.0}, {x + 34.0, y + 9.0}, {x + 31.0, y + 24.0}, {x + 0.0, y + 24.0}}, FolderFace);
    else
        c.FillRect(x + 1, y + 7, x + 30, y + 22, FolderFace);
    c.FrameRect(x, y + 3, x + 31, y + 23, Black);
    c.FrameRect(x + 1, y, x + 12, y + 3, Black);
}

void DrawPaper(ClipCanvas& c, int x, int y, double scale)
{
    // The size is rounded and never below 1×1. At scale 0.05 this gives lround(0.7) = 1 by 1
    // pixel.
    int w = std::max(1, int(std::lround(14 * scale))), h = std::max(1, int(std::lround(18 * scale)));
    c.FillRect(x, y, x + w - 1, y + h - 1, White);
    c.FrameRect(x, y, x + w - 1, y + h - 1, Black);
    // Ruled lines every 3 rows from y+4 to 4 rows above the bottom. At scale 1 (14×18) that is
    // rows y+4, 7, 10 and 13, each from x+3 to x+10.
    if (scale >= 0.6)
        for (int line = y + 4; line < y + h - 3; line += 3)
            c.FillRect(x + 3, line, x + w - 4, line, Grey);
}

void DrawMagnifier(ClipCanvas& c, double cx, double cy)
{
    // The handle is drawn first so the lens, rim and highlight cover its inner end.
    c.Line(cx + 6, cy + 6, cx + 14, cy + 14, 4, Handle);
    c.FillEllipse(cx, cy, 8, 8, Lens);
    c.Ring(cx, cy, 7, 9.5, Black);
    c.FillEllipse(cx - 3, cy - 3, 1.6, 1.6, White);
}

void DrawMonitor(ClipCanvas& c, int x, int y)
{
    c.FillRect(x, y, x + 29, y + 21, Silver);
    c.FrameRect(x, y, x + 29, y + 21, Black);
    c.FillRect(x + 3, y + 3, x + 26, y + 17, Blue);
    c.FillRect(x + 11, y + 22, x + 18, y + 24, Grey);
    c.FillRect(x + 5, y + 25, x + 24, y + 27, Silver);
    c.FrameRect(x + 5, y + 25, x + 24, y + 27, Black);
}

void DrawBin(ClipCanvas& c, int x, int y)
{
    // The body narrows downward. Ribs are drawn over it, then the lid and the knob on top.
    c.FillPolygon({{x + 2.0, y + 5.0}, {x + 24.0, y + 5.0}, {x + 21.0, y + 30.0}, {x + 5.0, y + 30.0}}, BinGrey);
    for (int k = 0; k < 4; ++k)
        c.Line(x + 8.0 + 4 * k, y + 9.0, x + 8.0 + 3.3 * k, y + 27.0, 1, Silver);
    c.FillRect(x, y + 2, x + 26, y + 5, Grey);
    c.FrameRect(x, y + 2, x + 26, y + 5, Black);
    c.FillRect(x + 10, y, x + 16, y + 2, Grey);
}

void DrawComputer(ClipCanvas& c, int x, int y)
{
    c.FillRect(x, y, x + 13, y + 10, Silver);
    c.FrameRect(x, y, x + 13, y + 10, Black);
    c.FillRect(x + 2, y + 2, x + 11, y + 8, Blue);
    c.FillRect(x + 5, y + 11, x + 8, y + 12, Grey);
    c.FillRect(x + 1, y + 13, x + 12, y + 15, Silver);
    c.FrameRect(x + 1, y + 13, x + 12, y + 15, Black);
}

} // namespace clipgen
