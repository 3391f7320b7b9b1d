// Small hand-built pictures for the effect tests, and the tests' own copy of
// the random source. A picture is written and compared as rows of letters,
// "ABCD/EFGH/IJKL", each letter one colour; '.' is black.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "platform/surface.h"

// Distinct for every letter, never black, and the same in red and blue
// reversed so that no two letters share a channel value.
constexpr COLORREF LetterColor(char c) { return RGB(static_cast<BYTE>(c), 0x5A, static_cast<BYTE>(0xFF - c)); }

inline char ColorLetter(COLORREF c) {
    if (c == 0) return '.';
    char letter = static_cast<char>(GetRValue(c));
    return c == LetterColor(letter) ? letter : '?';
}

// A surface of its own memory. Building one also makes it the screen, so the
// walker and the effects see its size.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    PixelSurface surface{};

    explicit Picture(const std::string& rows) {
        for (size_t start = 0; start <= rows.size(); ++height) {
            size_t end = rows.find('/', start);
            if (end == std::string::npos) end = rows.size();
            width = static_cast<int>(end - start);
            for (size_t i = start; i < end; ++i) pixels.push_back(rows[i] == '.' ? 0 : LetterColor(rows[i]));
            start = end + 1;
        }
        surface = {pixels.data(), width, height, nullptr};
        SetScreenGeometry(static_cast<int16_t>(width), static_cast<int16_t>(height));
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    HDC dc() { return &surface; }
    COLORREF& At(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }

    std::string Rows() const {
        std::string text;
        for (int y = 0; y < height; ++y) {
            if (y) text += '/';
            for (int x = 0; x < width; ++x) text += ColorLetter(pixels[static_cast<size_t>(y * width + x)]);
        }
        return text;
    }
};

// A black picture's rows.
inline std::string BlankRows(int width, int height) {
    std::string rows;
    for (int y = 0; y < height; ++y) rows += (y ? "/" : "") + std::string(static_cast<size_t>(width), '.');
    return rows;
}

// The saver's generator written out again: state * 214013 + 2531011 modulo
// 2^32, bits 16 to 30 of the new state.
struct ReferenceRandom {
    uint32_t state;
    int Next() {
        state = static_cast<uint32_t>((uint64_t{state} * 214013u + 2531011u) % (uint64_t{1} << 32));
        return static_cast<int>((state / 65536u) % 32768u);
    }
};

// A seed whose first two draws make the random walker hand out (x, y) on a
// width x height screen; -1 when there is none.
inline int SeedLandingOn(int width, int height, int x, int y) {
    for (int seed = 0; seed <= 0xFFFF; ++seed) {
        ReferenceRandom r{static_cast<uint32_t>(seed)};
        int rx = r.Next() % width;
        if (rx == x && r.Next() % height == y) return seed;
    }
    return -1;
}
