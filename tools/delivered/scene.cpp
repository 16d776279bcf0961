#include "tools/delivered/scene.h"

#include "tools/delivered/font.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace delivered {
namespace {

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Colour mix(Colour a, Colour b, double t) { return a * (1 - t) + b * t; }
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smoothstep(double e0, double e1, double v) {
    const double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

constexpr double horizon = 134;
constexpr double keysTop = 156;
constexpr double staffTop = 98, staffSpacing = 5.5;
constexpr double sunX = 214, sunY = 134, sunRadius = 21;

struct SkyStop {
    double y;
    Colour c;
};

// From the night at the top down to the afterglow on the horizon.
constexpr std::array<SkyStop, 7> skyStops{{
    {1, {0.015, 0.012, 0.055}},
    {30, {0.055, 0.040, 0.170}},
    {62, {0.180, 0.075, 0.330}},
    {92, {0.450, 0.130, 0.420}},
    {112, {0.780, 0.270, 0.400}},
    {126, {0.970, 0.500, 0.300}},
    {horizon, {1.000, 0.760, 0.420}},
}};

Colour sky(double x, double y) {
    Colour c = skyStops.front().c;
    for (std::size_t i = 1; i < skyStops.size(); ++i)
        if (y >= skyStops[i - 1].y)
            c = mix(skyStops[i - 1].c, skyStops[i].c,
                    clamp01((y - skyStops[i - 1].y) / (skyStops[i].y - skyStops[i - 1].y)));
    // The sun's halo warms the sky around it.
    const double d = std::hypot(x - sunX, (y - sunY) * 1.3);
    c = c + Colour{0.55, 0.30, 0.10} * std::exp(-d / 38.0);
    if (d < sunRadius) c = mix(c, Colour{1.0, 0.93, 0.66}, smoothstep(sunRadius, sunRadius - 1.2, d));
    return c;
}

uint32_t hash(uint32_t x, uint32_t y) {
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

const TextLine title{"QIRA", 0, 16, 6.5, 1.4};
const TextLine subtitle{"Music System", 0, 72, 2.0, 1.0};

TextLine centred(TextLine line) {
    line.left = (pictureWidth - line.width()) / 2;
    return line;
}

const TextLine titleLine = centred(title);
const TextLine subtitleLine = centred(subtitle);

// Sparse stars, fading out as the sky brightens towards the horizon and
// hidden by the letters and their glow.
Colour stars(unsigned x, unsigned y) {
    if (y < 2 || y > 90) return {};
    const uint32_t h = hash(x, y);
    if (h % 1000 >= 9) return {};
    if (textDistance(titleLine, x + 0.5, y + 0.5, 0.35) < 6 || textDistance(subtitleLine, x + 0.5, y + 0.5, 0.2) < 3)
        return {};
    const double brightness = (0.35 + 0.65 * double(h >> 24) / 255.0) * (1 - smoothstep(20, 90, double(y)));
    return Colour{0.95, 0.92, 1.0} * brightness;
}

double hillLine(double x) { return horizon + 4.0 * std::sin(x / 31.0 + 0.6) + 2.5 * std::sin(x / 11.0 + 2.0) + 3.0; }

// Two rows of hills, the nearer one darker; none in front of the sun's top.
Colour hills(double x, double y, Colour behind) {
    const double far = hillLine(x) - 6;
    const double near = horizon + 7 + 3.5 * std::sin(x / 19.0 + 4.0) + 2.0 * std::sin(x / 7.0);
    if (y >= near) return mix(Colour{0.09, 0.03, 0.11}, Colour{0.03, 0.01, 0.04}, clamp01((y - near) / 12));
    if (y >= far) return mix(behind, Colour{0.24, 0.08, 0.22}, 0.85);
    return behind;
}

// Neon letters: a hot core from pale gold to amber and a magenta glow.
Colour titles(double x, double y, Colour behind) {
    const double d = textDistance(titleLine, x, y, 0.35);
    Colour c = behind + Colour{0.95, 0.25, 0.70} * (0.85 * std::exp(-std::max(d, 0.0) / 5.0));
    const double t = clamp01((y - titleLine.top) / (7 * titleLine.cell));
    const Colour core = mix(Colour{1.0, 0.99, 0.88}, Colour{1.0, 0.66, 0.30}, t);
    c = mix(c, core, smoothstep(0.6, -0.6, d));
    const double s = textDistance(subtitleLine, x, y, 0.2);
    c = c + Colour{0.55, 0.35, 0.85} * (0.35 * std::exp(-std::max(s, 0.0) / 2.5));
    return mix(c, Colour{0.96, 0.90, 1.0}, smoothstep(0.5, -0.5, s));
}

struct Note {
    double x;
    int step;  // half staff spaces below the top line
    bool eighth;
};

constexpr std::array<Note, 12> melody{{
    {38, 6, false},
    {62, 4, true},
    {78, 3, true},
    {102, 5, false},
    {126, 2, false},
    {150, 4, true},
    {166, 6, true},
    {190, 7, false},
    {214, 5, false},
    {238, 3, true},
    {254, 1, true},
    {270, 2, false},
}};

double staffWave(double x) { return 2.5 * std::sin(x / 37.0); }

// Five golden staff lines across the sky with a melody on them.
Colour staff(double x, double y, Colour behind) {
    if (x < 14 || x > 280) return behind;
    const double fade = smoothstep(14, 30, x) * smoothstep(280, 264, x);
    const double base = staffTop + staffWave(x);
    double ink = 0;
    for (int line = 0; line < 5; ++line)
        ink = std::max(ink, 0.55 * smoothstep(0.9, 0.2, std::abs(y - (base + line * staffSpacing))));
    for (const Note& n : melody) {
        const double ny = staffTop + staffWave(n.x) + n.step * staffSpacing / 2;
        const double dx = x - n.x, dy = y - ny;
        const double u = dx * 0.94 + dy * 0.34, v = -dx * 0.34 + dy * 0.94;
        const double head = std::hypot(u / 3.3, v / 2.4);
        ink = std::max(ink, smoothstep(1.15, 0.85, head));
        const double stemX = n.x + 3.0;
        if (std::abs(x - stemX) < 0.6 && y < ny && y > ny - 16) ink = std::max(ink, 0.95);
        if (n.eighth && x > stemX && x < stemX + 5 && std::abs(y - (ny - 16 + (x - stemX) * 1.2)) < 1.0)
            ink = std::max(ink, 0.95);
    }
    return mix(behind, Colour{1.0, 0.86, 0.55}, ink * fade);
}

constexpr double whiteKeyWidth = pictureWidth / 24.0;

// A keyboard of 24 white keys along the bottom, lit by the sunset.
Colour keyboard(double x, double y) {
    if (y < keysTop + 3) {
        const double t = (y - keysTop) / 3;
        return mix(Colour{0.20, 0.08, 0.12}, Colour{0.06, 0.02, 0.04}, t);
    }
    const double k = x / whiteKeyWidth;
    const int key = int(k);
    const double within = k - key;
    const double depth = (y - keysTop - 3) / (pictureHeight - keysTop - 3);
    Colour ivory = mix(Colour{1.0, 0.86, 0.70}, Colour{0.90, 0.86, 0.84}, smoothstep(0.0, 0.5, depth));
    ivory = ivory * (1 - 0.45 * smoothstep(0.80, 1.0, depth));
    const double edge = std::min(within, 1 - within) * whiteKeyWidth;
    Colour c = mix(Colour{0.25, 0.15, 0.20}, ivory, smoothstep(0.3, 1.1, edge));
    // Black keys sit between white keys 0-1, 1-2, 3-4, 4-5 and 5-6 of each octave.
    const int boundary = int(std::lround(k));
    const int inOctave = ((boundary - 1) % 7 + 7) % 7;
    const bool hasBlack = boundary > 0 && boundary < 24 && inOctave != 2 && inOctave != 6;
    if (hasBlack && std::abs(x - boundary * whiteKeyWidth) < 3.6 && depth < 0.6) {
        const double shine = 0.18 * smoothstep(3.6, 0.0, std::abs(x - boundary * whiteKeyWidth + 1.2)) *
                             (1 - smoothstep(0.4, 0.6, depth));
        c = Colour{0.05, 0.03, 0.07} + Colour{0.7, 0.45, 0.55} * shine;
    }
    return c;
}

Colour shade(double x, double y) {
    if (y >= keysTop) return keyboard(x, y);
    Colour c = sky(x, y);
    c = hills(x, y, c);
    if (y < horizon + 4) c = staff(x, y, c);
    return titles(x, y, c);
}

uint8_t toByte(double v) { return uint8_t(std::lround(clamp01(v) * 255)); }

}  // namespace

mkpicshow::RgbImage renderScene() {
    mkpicshow::RgbImage image{pictureWidth, pictureHeight, {}};
    image.rgb.resize(std::size_t(pictureWidth) * pictureHeight * 3);
    constexpr int samples = 4;  // per axis, for smooth edges
    for (unsigned y = 0; y < pictureHeight; ++y)
        for (unsigned x = 0; x < pictureWidth; ++x) {
            Colour sum;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    sum = sum + shade(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
            Colour c = sum * (1.0 / (samples * samples)) + stars(x, y);
            if (y == 0) c = {};
            const std::size_t i = (std::size_t(y) * pictureWidth + x) * 3;
            image.rgb[i] = toByte(c.r);
            image.rgb[i + 1] = toByte(c.g);
            image.rgb[i + 2] = toByte(c.b);
        }
    return image;
}

}  // namespace delivered
