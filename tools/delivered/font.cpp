#include "tools/delivered/font.h"

#include <algorithm>
#include <cmath>

namespace delivered {
namespace {

struct Entry {
    char c;
    Glyph rows;
};

// Rows top to bottom; 0x10 is the leftmost of the five columns.
constexpr Entry font[] = {
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}},
    {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

constexpr Glyph blank{};

struct Box {
    double left, top, right, bottom;
};

// Signed distance to a rectangle whose corners are rounded with radius r.
double boxDistance(double x, double y, const Box& b, double r) {
    const double dx = std::abs(x - (b.left + b.right) / 2) - ((b.right - b.left) / 2 - r);
    const double dy = std::abs(y - (b.top + b.bottom) / 2) - ((b.bottom - b.top) / 2 - r);
    const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
    return outside + std::min(std::max(dx, dy), 0.0) - r;
}

// Distance to a stroke of width w from (ax, ay) to (bx, by), round-ended.
double strokeDistance(double x, double y, double ax, double ay, double bx, double by, double w) {
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(x - ax - t * vx, y - ay - t * vy) - w / 2;
}

bool lit(const Glyph& g, int row, int col) {
    return row >= 0 && row < 7 && col >= 0 && col < 5 && (g[std::size_t(row)] & (0x10 >> col));
}

}  // namespace

const Glyph& glyph(char c) {
    for (const Entry& e : font)
        if (e.c == c) return e.rows;
    return blank;
}

double TextLine::width() const {
    if (text.empty()) return 0;
    return (double(text.size()) * (5 + gap) - gap) * cell;
}

double textDistance(const TextLine& line, double x, double y, double rounding) {
    const double c = line.cell;
    // Far from the whole line the distance to its box is close enough.
    const double far = boxDistance(x, y, Box{line.left, line.top, line.left + line.width(), line.top + 7 * c}, 0);
    if (far > 6 * c) return far;
    double best = 1e9;
    const double advance = (5 + line.gap) * c;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const double gx = line.left + double(i) * advance;
        if (boxDistance(x, y, Box{gx, line.top, gx + 5 * c, line.top + 7 * c}, 0) > best) continue;
        const Glyph& g = glyph(line.text[i]);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (!lit(g, row, col)) continue;
                // A cell reaches half-way into each lit neighbour, so that the
                // rounded corners only show on the outline of the letter.
                const double x0 = gx + col * c, y0 = line.top + row * c;
                const Box box{x0 - (lit(g, row, col - 1) ? c / 2 : 0), y0 - (lit(g, row - 1, col) ? c / 2 : 0),
                              x0 + c + (lit(g, row, col + 1) ? c / 2 : 0), y0 + c + (lit(g, row + 1, col) ? c / 2 : 0)};
                best = std::min(best, boxDistance(x, y, box, rounding * c));
                // Diagonal neighbours with nothing between them join in a stroke.
                for (int side : {-1, 1})
                    if (lit(g, row + 1, col + side) && !lit(g, row + 1, col) && !lit(g, row, col + side))
                        best = std::min(best, strokeDistance(x, y, x0 + c / 2, y0 + c / 2, x0 + c / 2 + side * c,
                                                             y0 + 1.5 * c, c * 0.9));
            }
    }
    return best;
}

}  // namespace delivered
