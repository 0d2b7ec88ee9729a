/*
 * Lists the clips to draw and turns one clip recipe into the bytes of an AVI file. A recipe gives
 * a file name, a width and height, a frame count, the microseconds per frame and a callback that
 * draws one frame. MakeClip gives each frame a fresh ClipCanvas and calls the callback with the
 * frame index and count. It then hands the palette-index pixels, with ClipPalette, to
 * controls::WriteAvi. The callbacks turn frame/frames into a phase t in [0,1): findClip circles a
 * magnifier over a still picture, and the others fly sheets along arc between pictures.
 */
#include "ClipArt.h"

#include <cmath>

#include "controls/widgets/AviWriter.h"

namespace clipgen {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Where a sheet flying on an arc from (x0, y) to (x1, y) is at phase t in [0, 1].
std::pair<double, double> arc(double x0, double x1, double y, double height, double t)
{
    // x moves evenly while y rises by height·sin(πt), peaking halfway. Example: arc(26, 236, 24,
    // 20, 0.5) gives (131, 4).
    return {x0 + (x1 - x0) * t, y - height * std::sin(Pi * t)};
}

// The subject is painted first at (30,16) so the magnifier covers it. The lens centre goes once
// around an ellipse with radii 14 and 9 about (46,26). Example: frame 6 of 24 gives an angle of
// π/2, which is (46,35).
void findClip(ClipCanvas& c, int frame, int frames, void (*subject)(ClipCanvas&, int, int))
{
    subject(c, 30, 16);
    double a = 2 * Pi * frame / frames;
    DrawMagnifier(c, 46 + 14 * std::cos(a), 26 + 9 * std::sin(a));
}

void copyClip(ClipCanvas& c, int frame, int frames, int sheets)
{
    DrawFolder(c, 12, 22, true);
    DrawFolder(c, 228, 22, false);
    for (int s = 0; s < sheets; ++s) {
        // Sheets are evenly spaced in phase: with 3 sheets the offsets are 0, 1/3 and 2/3. fmod
        // wraps each one, so a sheet that reaches the right folder starts again at the left.
        double t = std::fmod(double(frame) / frames + double(s) / sheets, 1.0);
        auto [x, y] = arc(26, 236, 24, 20, t);
        DrawPaper(c, int(std::lround(x)), int(std::lround(y)));
    }
}

} // namespace

// Field order is file name, width, height, frames, microseconds per frame. 66667 µs is about 15
// frames a second and 83333 µs is 12.
std::vector<ClipRecipe> ProjectClips()
{
    return {
        {"150.avi", 96, 60, 24, 66667,
         [](ClipCanvas& c, int f, int n) {
             // The subject lambdas capture nothing, so they convert to the function pointer that
             // findClip takes.
             findClip(c, f, n, [](ClipCanvas& cc, int x, int y) { DrawFolder(cc, x, y); });
         }},
        {"151.avi", 96, 60, 24, 66667,
         [](ClipCanvas& c, int f, int n) {
             findClip(c, f, n, [](ClipCanvas& cc, int x, int y) { DrawPaper(cc, x + 8, y - 2, 1.4); });
         }},
        {"152.avi", 96, 60, 24, 66667,
         [](ClipCanvas& c, int f, int n) {
             findClip(c, f, n, [](ClipCanvas& cc, int x, int y) { DrawMonitor(cc, x, y - 4); });
         }},
        {"160.avi", 272, 60, 30, 66667, [](ClipCanvas& c, int f, int n) { copyClip(c, f, n, 3); }},
        {"161.avi", 272, 60, 30, 66667, [](ClipCanvas& c, int f, int n) { copyClip(c, f, n, 1); }},
        {"162.avi", 272, 60, 24, 66667,
         [](ClipCanvas& c, int f, int n) {
             DrawFolder(c, 12, 22, true);
             DrawBin(c, 228, 20);
             // t runs from 0 to (n−1)/n, so the sheet never quite lands at x 234.
             auto [x, y] = arc(26, 234, 22, 22, double(f) / n);
             DrawPaper(c, int(std::lround(x)), int(std::lround(y)));
         }},
        {"163.avi", 272, 60, 24, 66667,
         [](ClipCanvas& c, int f, int n) {
             DrawBin(c, 12, 20);
             for (int s = 0; s < 2; ++s) {
                 double t = std::fmod(double(f) / n + 0.5 * s, 1.0);
                 auto [x, y] = arc(18, 250, 22, 24, t);
                 // Two sheets half a cycle apart shrink from scale 1.0 toward 0.1. At t = 0.5 the
                 // scale is 0.55, below DrawPaper's 0.6 threshold, so the sheet has no ruled
                 // lines.
                 DrawPaper(c, int(std::lround(x)), int(std::lround(y)), 1.0 - 0.9 * t);
             }
         }},
        {"164.avi", 272, 60, 24, 66667,
         [](ClipCanvas& c, int f, int n) {
             DrawFolder(c, 12, 22, true);
             double t = double(f) / n;
             auto [x, y] = arc(26, 200, 22, 18, t);
             DrawPaper(c, int(std::lround(x)), int(std::lround(y)), 1.0 - 0.95 * t);
         }},
        {"Activity.ftp", 48, 32, 24, 83333,
         [](ClipCanvas& c, int f, int n) {
             DrawComputer(c, 1, 8);
             DrawComputer(c, 33, 8);
             // Packets travel both ways between the two computers.
             double t = double(f) / n;
             // Three packets each way, a third of a cycle apart. Green ones move right on y 11–12
             // and orange ones move left on y 17–18. Each packet is 2×2 because FillRect is
             // inclusive.
             for (int k = 0; k < 3; ++k) {
                 double p = std::fmod(t + k / 3.0, 1.0);
                 c.FillRect(int(16 + 14 * p), 11, int(17 + 14 * p), 12, Green);
                 c.FillRect(int(30 - 14 * p), 17, int(31 - 14 * p), 18, Orange);
             }
         }},
    };
}

std::vector<uint8_t> MakeClip(const ClipRecipe& recipe)
{
    std::vector<std::vector<uint8_t>> frames;
    // A new canvas each frame starts filled with Back, so nothing carries over from the previous
    // frame.
    for (int f = 0; f < recipe.frames; ++f) {
        ClipCanvas canvas(recipe.width, recipe.height);
        recipe.draw(canvas, f, recipe.frames);
        frames.push_back(canvas.Pixels());
    }
    // Only the frame time is set. The other writer options keep their defaults.
    controls::AviWriteOptions options;
    options.microSecPerFrame = recipe.microSecPerFrame;
    return controls::WriteAvi(recipe.width, recipe.height, ClipPalette(), frames, options);
}

} // namespace clipgen
