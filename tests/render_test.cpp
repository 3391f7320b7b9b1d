// The renderer: PNG in and out, the built-in picture, and whole renders
// through RunRender as the command line runs them.
#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "settings/mode_table.h"
#include "tests/run_fixture.h"
#include "tools/render/builtin_picture.h"
#include "tools/render/png_io.h"
#include "tools/render/render.h"

namespace fs = std::filesystem;

namespace {

// Pixels are stored row by row, width times height of them. The defaulted comparison covers the
// size too, so a 2x6 picture differs from a 4x3 one with the same pixels.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<COLORREF> pixels;
    bool operator==(const Picture&) const = default;
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Loads a PNG through the renderer's reader and copies the screen out.
Picture Load(const fs::path& path) {
    std::string error;
    // A failed load is recorded but does not stop the function, which must still return a Picture.
    EXPECT_TRUE(LoadPngFile(path, &error)) << error;
    // The reader puts its result on the headless screen, so the pixels have to be copied out
    // before StopHeadless ends it.
    const PixelSurface* s = HeadlessScreen();
    Picture p{s->width, s->height, {}};
    // After a failed load there are no pixels, and the vector stays empty. The sides are widened
    // first, so the product is not computed in 32 bits.
    if (s->pixels) p.pixels.assign(s->pixels, s->pixels + size_t(s->width) * size_t(s->height));
    StopHeadless();
    return p;
}

// Takes the picture by value because the surface needs a pointer to pixels that are not const.
bool Save(const fs::path& path, Picture picture) {
    PixelSurface surface{picture.pixels.data(), picture.width, picture.height, nullptr};
    FILE* file = std::fopen(path.c_str(), "wb");
    std::string error;
    bool ok = WritePngPicture(file, &surface, &error);
    // fclose comes first in the condition, so the file is closed even after a failed write, and an
    // error that shows only when the buffer is flushed counts as well.
    return std::fclose(file) == 0 && ok;
}

// A 4x3 picture in which every channel differs, so swapped bytes show.
Picture SmallPicture() {
    return {
        4,
        3,
        {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(1, 2, 3), RGB(0, 0, 0), RGB(255, 255, 255),
         RGB(128, 64, 32), RGB(32, 64, 128), RGB(250, 5, 130), RGB(7, 200, 99), RGB(254, 253, 252), RGB(17, 34, 51)}};
}

// Writes a PNG of any kind with libpng itself, for the reader to meet.
struct PngKind {
    const char* name;
    int colorType, bitDepth, interlace;
    std::vector<png_byte> rows;  // width 3, height 2 (or as wide and high as expected), packed as the kind says
    std::vector<png_color> palette;
    // One alpha value for each palette entry, from the first on; entries beyond the list are
    // opaque. It suits palette pictures only, because WriteKind passes no transparent colour for
    // the other types.
    std::vector<png_byte> transparency;
    std::vector<COLORREF> expected;
};

void WriteKind(const fs::path& path, const PngKind& kind, uint32_t width, uint32_t height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so the structures and the file are released at
    // this point.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "cannot write " << kind.name;
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType, kind.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its transparency must be set before png_write_info, which writes the chunks
    // that come ahead of the pixels.
    if (!kind.palette.empty()) png_set_PLTE(png, info, kind.palette.data(), static_cast<int>(kind.palette.size()));
    if (!kind.transparency.empty())
        png_set_tRNS(png, info, kind.transparency.data(), static_cast<int>(kind.transparency.size()), nullptr);
    png_write_info(png, info);
    // Derived from the packed data, so no kind has to state it: "rgb 16" has 36 bytes in 2 rows,
    // 18 for each row of 3 pixels.
    size_t rowBytes = kind.rows.size() / height;
    std::vector<png_bytep> rows;
    // png_write_image takes pointers that are not const but only reads the rows. It also makes the
    // passes of an interlaced picture itself, from these same full rows.
    for (uint32_t y = 0; y < height; ++y) rows.push_back(const_cast<png_bytep>(kind.rows.data() + y * rowBytes));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Gives each test a new temporary folder, and short ways to set up a render and to see which files
// it left.
class RenderTest : public RunTest {
protected:
    fs::path dir;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zellvane-render-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Names are relative to dir and include folders, so a set taken before a run and one taken
    // after it show anything the run added or removed. Changed contents do not show.
    std::set<std::string> Files() {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            names.insert(fs::relative(entry.path(), dir).string());
        return names;
    }

    // A small render with a fixed seed; tests then change single fields. The width and height
    // apply when no input picture is given.
    RenderOptions Options(int16_t mode, uint32_t ticks, const char* out = "out.png") {
        RenderOptions o;
        o.mode = mode;
        o.seed = 12345;
        o.ticks = ticks;
        o.width = 64;
        o.height = 48;
        o.outPath = dir / out;
        return o;
    }

    // For tests that do not need the mode that ran; a caller that wants the message passes its own
    // string.
    int Render(const RenderOptions& o, std::string* error = nullptr) {
        std::string ignored;
        int16_t modeRun = -1;
        return RunRender(o, error ? error : &ignored, &modeRun);
    }
};

TEST_F(RenderTest, PngRoundTripKeepsEveryPixel) {
    ASSERT_TRUE(Save(dir / "small.png", SmallPicture()));
    EXPECT_EQ(Load(dir / "small.png"), SmallPicture());
}

// Narrow samples are stretched to the full range: the "grey 2" byte 0b00011000 holds 0, 1, 2 and
// two unused bits, and times 85 that gives 0, 85, 170. Palette bytes 0x01 0x20 hold the indexes 0,
// 1, 2 and an unused half. Alpha is dropped and not blended, so a fully transparent pixel keeps
// its colour.
TEST_F(RenderTest, ReaderTurnsEveryKindOfPngInto8BitRgbAndDropsAlpha) {
    // 16-bit samples are b * 257 so that they come down to b exactly.
    const std::vector<PngKind> kinds = {
        {"grey 8",
         PNG_COLOR_TYPE_GRAY,
         8,
         PNG_INTERLACE_NONE,
         {0, 128, 255, 1, 2, 3},
         {},
         {},
         {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255), RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)}},
        {"grey 2",
         PNG_COLOR_TYPE_GRAY,
         2,
         PNG_INTERLACE_NONE,
         {0b00011000, 0b11100100},
         {},
         {},
         {RGB(0, 0, 0), RGB(85, 85, 85), RGB(170, 170, 170), RGB(255, 255, 255), RGB(170, 170, 170), RGB(85, 85, 85)}},
        {"grey alpha 16",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         16,
         PNG_INTERLACE_NONE,
         {10, 10, 0, 0, 20, 20, 255, 255, 30, 30, 0, 0, 40, 40, 0, 0, 50, 50, 1, 1, 60, 60, 0, 0},
         {},
         {},
         {RGB(10, 10, 10), RGB(20, 20, 20), RGB(30, 30, 30), RGB(40, 40, 40), RGB(50, 50, 50), RGB(60, 60, 60)}},
        {"palette 4 with transparency",
         PNG_COLOR_TYPE_PALETTE,
         4,
         PNG_INTERLACE_NONE,
         {0x01, 0x20, 0x21, 0x00},
         {{200, 10, 20}, {30, 40, 250}, {5, 6, 7}},
         {0},
         {RGB(200, 10, 20), RGB(30, 40, 250), RGB(5, 6, 7), RGB(5, 6, 7), RGB(30, 40, 250), RGB(200, 10, 20)}},
        {"rgba 8",
         PNG_COLOR_TYPE_RGB_ALPHA,
         8,
         PNG_INTERLACE_NONE,
         {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0},
         {},
         {},
         {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12), RGB(13, 14, 15), RGB(16, 17, 18)}},
        {"rgb 16",
         PNG_COLOR_TYPE_RGB,
         16,
         PNG_INTERLACE_NONE,
         {1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,  9,  9,
          10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18},
         {},
         {},
         {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12), RGB(13, 14, 15), RGB(16, 17, 18)}},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        WriteKind(dir / "kind.png", kind, 3, 2);
        EXPECT_EQ(Load(dir / "kind.png"), (Picture{3, 2, kind.expected}));
    }
    // Interlaced: every pass adds pixels to rows that earlier passes began.
    PngKind interlaced{"interlaced", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, {}, {}, {}, {}};
    // Interlacing works in 8x8 blocks, and 13x11 leaves blocks cut off at the right and the
    // bottom. The largest values, 12 * 19 = 228 and 10 * 23 = 230, still fit in a byte.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) {
            interlaced.rows.insert(interlaced.rows.end(), {png_byte(x * 19), png_byte(y * 23), png_byte(x ^ y)});
            interlaced.expected.push_back(RGB(BYTE(x * 19), BYTE(y * 23), BYTE(x ^ y)));
        }
    WriteKind(dir / "interlaced.png", interlaced, 13, 11);
    EXPECT_EQ(Load(dir / "interlaced.png"), (Picture{13, 11, interlaced.expected}));
}

TEST_F(RenderTest, DamagedOrMissingPngIsAnErrorNotACrash) {
    Picture big{40, 30, std::vector<COLORREF>(1200)};
    // Scattered colours compress badly, so most of the file is pixel data and its middle byte lies
    // there. The mask keeps the top byte clear, as in any RGB value.
    for (size_t i = 0; i < big.pixels.size(); ++i) big.pixels[i] = COLORREF(i * 2654435761u) & 0xFFFFFF;
    ASSERT_TRUE(Save(dir / "good.png", big));
    std::string good = ReadBytes(dir / "good.png");
    std::string flipped = good;
    // XOR with a value other than zero is certain to change the byte, which the checksums in a PNG
    // then reveal.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);
    // The cuts follow the layout of a PNG. 8 bytes are the signature alone, 20 end after the width
    // in the header chunk, and the last 12 are the closing IEND chunk, so that row has its pixels
    // but no proper end.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a PNG", "P6\n1 1\n255\nabc"},
        {"signature only", good.substr(0, 8)},
        {"cut in the header", good.substr(0, 20)},
        {"cut in the pixels", good.substr(0, good.size() / 2)},
        {"cut before the end", good.substr(0, good.size() - 12)},
        {"damaged pixels", flipped},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteBytes(dir / "bad.png", bytes);
        std::string error;
        EXPECT_FALSE(LoadPngFile(dir / "bad.png", &error));
        EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
        // Rows decoded before the damage was met must not stay on the screen as a picture.
        EXPECT_EQ(HeadlessScreen()->pixels, nullptr);
    }
    std::string error;
    EXPECT_FALSE(LoadPngFile(dir / "missing.png", &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// A chunk whose length says 2 GiB, right after an 8x8 header: 44 bytes that
// are refused at once, naming the chunk, before anything is taken for it;
// a picture with a fair text chunk still loads.
TEST_F(RenderTest, AChunkLongerThanAChunkMayBeIsRefusedAtOnce) {
    // The length is passed apart from the data, so a chunk can claim more than it carries. The
    // checksum covers type and data but not the length, which is why it starts 4 bytes in. Both
    // numbers are written with the high byte first.
    auto chunk = [](const std::string& type, const std::string& data, uint32_t length) {
        std::string bytes;
        for (int shift : {24, 16, 8, 0}) bytes += static_cast<char>(length >> shift);
        bytes += type + data;
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 4), static_cast<uInt>(bytes.size() - 4));
        for (int shift : {24, 16, 8, 0}) bytes += static_cast<char>(crc >> shift);
        return bytes;
    };
    // Width 8, height 8, 8 bits a sample, colour type 2 for RGB. The count of 13 is given because
    // the literal holds NULs.
    const std::string ihdr("\0\0\0\x08\0\0\0\x08\x08\x02\0\0\0", 13);
    const std::string head = "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr, 13);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL"}) {
        SCOPED_TRACE(type);
        // 11 bytes are the length, the type and three of the four checksum bytes. With 8 for the
        // signature and 25 for the header chunk that makes 44.
        std::string bytes = head + chunk(type, "", 0x7fffffff).substr(0, 11);
        ASSERT_EQ(bytes.size(), 44u);
        WriteBytes(dir / "claim.png", bytes);
        std::string error;
        EXPECT_FALSE(LoadPngFile(dir / "claim.png", &error));
        EXPECT_NE(error.find(std::string("a ") + type + " chunk says it holds 2147483647 bytes"), std::string::npos)
            << error;
        EXPECT_EQ(HeadlessScreen()->pixels, nullptr);
    }
    ASSERT_TRUE(Save(dir / "small.png", SmallPicture()));
    std::string good = ReadBytes(dir / "small.png");
    std::string comment = std::string("Comment") + '\0' + std::string(100000, 'c');
    // 33 is where the header chunk ends, 8 + 25, so the text goes between it and the rest of the
    // file. Its 100008 bytes are a keyword, a NUL and the text.
    WriteBytes(dir / "text.png",
               good.substr(0, 33) + chunk("tEXt", comment, uint32_t(comment.size())) + good.substr(33));
    EXPECT_EQ(Load(dir / "text.png"), SmallPicture());
}

TEST_F(RenderTest, PictureWiderThanTheSaverCanAddressIsRefused) {
    // The writer takes this width, so the refusal below comes from the reader.
    ASSERT_TRUE(Save(dir / "wide.png", {kMaxPictureSide + 1, 1, std::vector<COLORREF>(kMaxPictureSide + 1)}));
    std::string error;
    EXPECT_FALSE(LoadPngFile(dir / "wide.png", &error));
    EXPECT_NE(error.find("32768x1"), std::string::npos) << error;
    // The largest side itself is still accepted, tried here as a height after the width above.
    ASSERT_TRUE(Save(dir / "edge.png", {1, kMaxPictureSide, std::vector<COLORREF>(kMaxPictureSide)}));
    EXPECT_EQ(Load(dir / "edge.png").height, kMaxPictureSide);
}

TEST_F(RenderTest, BuiltinPictureIsTheSameEachTimeAndRichInColours) {
    auto draw = [](int32_t w, int32_t h) {
        // Both drawings start from the same fill, so a pixel left undrawn cannot make them differ;
        // the check on small sizes looks for such pixels.
        Picture p{w, h, std::vector<COLORREF>(size_t(w) * size_t(h), NO_COLOR)};
        PixelSurface s{p.pixels.data(), w, h, nullptr};
        DrawBuiltinPicture(&s);
        return p;
    };
    Picture first = draw(640, 480);
    EXPECT_EQ(first, draw(640, 480));
    EXPECT_GT(std::set<COLORREF>(first.pixels.begin(), first.pixels.end()).size(), 256u);
    // On sides of one or two pixels, anything worked out from the width or height minus one
    // becomes 0 or 1.
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {2, 700}, {700, 2}}) {
        Picture tiny = draw(w, h);
        // An RGB value has nothing in its top byte, so bits there mean the pixel was not given a
        // plain colour.
        for (COLORREF c : tiny.pixels) EXPECT_EQ(c & 0xFF000000, 0u);
    }
}

TEST_F(RenderTest, SameArgumentsGiveTheSamePictureInEveryMode) {
    // Takes each mode in the table, so a new one is covered without a change here.
    for (int16_t mode = 0; mode < g_modeCount; ++mode) {
        SCOPED_TRACE(ModeTable[mode].name);
        // Odd lengths: a state that a forgotten reset leaves behind may only
        // flip between even and odd ticks, and an even run would put it back.
        ASSERT_EQ(Render(Options(mode, 701, "a.png")), RENDER_OK);
        // Another mode in between: nothing of one run may leak into the next.
        ASSERT_EQ(Render(Options(int16_t((mode + 1) % g_modeCount), 299, "other.png")), RENDER_OK);
        // Runs in the same process after two other renders, so state kept between runs would show
        // as a difference from a.png.
        ASSERT_EQ(Render(Options(mode, 701, "b.png")), RENDER_OK);
        EXPECT_EQ(ReadBytes(dir / "a.png"), ReadBytes(dir / "b.png"));
        // The two runs differ in mode and length; equal pictures would mean that those settings
        // had no effect.
        EXPECT_NE(Load(dir / "a.png"), Load(dir / "other.png"));
    }
}

TEST_F(RenderTest, NoTicksWritesTheInputUnchanged) {
    ASSERT_TRUE(Save(dir / "in.png", SmallPicture()));
    for (int16_t mode = 0; mode < g_modeCount; ++mode) {
        RenderOptions o = Options(mode, 0);
        o.inPath = dir / "in.png";
        ASSERT_EQ(Render(o), RENDER_OK) << ModeTable[mode].name;
        // The size is compared too: the result must be 4x3 like the input, not the 64x48 set in
        // the options.
        EXPECT_EQ(Load(dir / "out.png"), SmallPicture()) << ModeTable[mode].name;
    }
}

TEST_F(RenderTest, FramesShowThePictureAfterExactlyTheirTicks) {
    RenderOptions o = Options(8, 25);
    o.framesDir = dir / "frames";
    o.gifPath = dir / "run.gif";
    o.every = 10;
    ASSERT_EQ(Render(o), RENDER_OK);
    // Frames at ticks 0, 10, 20 and the last, 25.
    EXPECT_EQ(Load(FramePath(o.framesDir, 3)), Load(o.outPath));
    // Each frame is compared with a separate render that stops at its tick, so taking frames must
    // not change how the run goes on: frame 2 has to match a plain run of 20 ticks.
    for (uint32_t frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(Render(Options(8, frame * 10, "short.png")), RENDER_OK);
        EXPECT_EQ(Load(FramePath(o.framesDir, frame)), Load(dir / "short.png")) << frame;
    }
    // Numbers start at 0, so 4 would be a fifth frame.
    EXPECT_FALSE(fs::exists(FramePath(o.framesDir, 4)));

    int error = 0;
    GifFileType* gif = DGifOpenFileName(o.gifPath.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    // The images are decoded and counted here; ImageCount is not complete before this call.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 4);
    EXPECT_EQ(gif->SWidth, 64);
    DGifCloseFile(gif, &error);
}

TEST_F(RenderTest, AnimationOfALargePictureIsShrunkByAWholeFactor) {
    RenderOptions o = Options(3, 3);
    o.width = 1300;  // three times 434 at most
    o.height = 20;
    o.gifPath = dir / "run.gif";
    o.every = 1;
    ASSERT_EQ(Render(o), RENDER_OK);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(o.gifPath.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    // Three ticks with a frame at each give ticks 0, 1, 2 and 3.
    EXPECT_EQ(gif->ImageCount, 4);
    // Sides are rounded up after the division by 3: 1300 / 3 = 433.3 gives 434, and 20 / 3 = 6.7
    // gives 7.
    EXPECT_EQ(gif->SWidth, 434);
    EXPECT_EQ(gif->SHeight, 7);
    DGifCloseFile(gif, &error);
}

TEST_F(RenderTest, FailedRenderLeavesNoFileBehind) {
    // The signature is right, so the failure comes only once the reader goes on to the chunks.
    WriteBytes(dir / "corrupt.png", "\x89PNG\r\n\x1a\n broken");
    WriteBytes(dir / "plain", "a file, not a folder");
    auto badIn = Options(0, 5);
    badIn.inPath = dir / "corrupt.png";
    // The animation path is a good one, so a GIF begun before the input was found to be bad would
    // show up in the list of files.
    badIn.gifPath = dir / "run.gif";
    // "plain" is a file, so nothing can be made beneath it. This case and the next two each spoil
    // one output and leave the picture or its settings good, so whatever was begun for the others
    // must be gone as well.
    auto badOut = Options(0, 5, "plain/out.png");
    auto badGif = Options(0, 5);
    badGif.gifPath = dir / "plain" / "run.gif";
    auto badFrames = Options(0, 5);
    badFrames.framesDir = dir / "plain" / "frames";
    auto tooBig = Options(0, 5);
    tooBig.width = kMaxPictureSide + 1;
    const std::pair<const char*, RenderOptions> cases[] = {
        {"corrupt input", badIn},           {"output under a file", badOut}, {"animation under a file", badGif},
        {"frames under a file", badFrames}, {"picture too large", tooBig},
    };
    // Taken after the two files above are written, because they belong to the setup.
    const std::set<std::string> before = Files();
    for (const auto& [name, options] : cases) {
        std::string error;
        EXPECT_EQ(Render(options, &error), RENDER_BAD_INPUT) << name;
        EXPECT_FALSE(error.empty()) << name;
        // The message must fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << name;
        EXPECT_EQ(Files(), before) << name;
    }
}

// Two outputs that lead to one file would leave only the one written last.
TEST_F(RenderTest, OutputsThatLeadToOneFileAreRefused) {
    // The folder has to exist for the path "sub/../o.png" to lead anywhere.
    fs::create_directories(dir / "sub");
    // The target does not exist yet, so the link has to be followed by name; there is no file
    // whose identity could be compared.
    fs::create_symlink("o.png", dir / "link.png");
    ASSERT_TRUE(Save(dir / "made.png", SmallPicture()));
    // Two names for one file without a link between the paths: only the identity of the file gives
    // it away, not the text of the names.
    fs::create_hard_link(dir / "made.png", dir / "hard.png");
    struct Case {
        const char* what;
        const char* out;
        const char* gif;     // relative to dir; null for none
        const char* frames;  // relative to dir; null for none
        bool refused;
    };
    const Case cases[] = {
        {"one name", "o.png", "o.png", nullptr, true},
        {"a dot in one", "o.png", "./o.png", nullptr, true},
        {"a way through a folder", "o.png", "sub/../o.png", nullptr, true},
        {"a link to a file not made yet", "o.png", "link.png", nullptr, true},
        {"two names of one file", "made.png", "hard.png", nullptr, true},
        {"frames in the place of the picture", "o.png", nullptr, "./o.png", true},
        {"frames in the place of the animation", "o.png", "o.gif", "sub/../o.gif", true},
        {"the picture as a frame", "frames/frame-000003.png", nullptr, "frames", true},
        {"the animation as a frame", "o.png", "frames/frame-000000.png", "./frames/", true},
        {"two files", "o.png", "o.gif", nullptr, false},
        {"a frame name past the last frame", "frames/frame-000004.png", nullptr, "frames", false},
        {"a frame name that is not one", "frames/frame-3.png", nullptr, "frames", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 30 ticks with a frame every 10 give frames at 0, 10, 20 and 30, numbered 0 to 3. So
        // frame-000003.png clashes with the picture, while frame-000004.png is free.
        RenderOptions o = Options(8, 30, c.out);
        o.every = 10;
        if (c.gif) o.gifPath = dir / c.gif;
        if (c.frames) o.framesDir = (dir / c.frames).string();
        fs::create_directories(dir / "frames");
        // Taken after the frames folder is made, so the folder itself does not count as something
        // the run left.
        const std::set<std::string> before = Files();
        std::string error;
        EXPECT_EQ(Render(o, &error), c.refused ? RENDER_BAD_INPUT : RENDER_OK) << error;
        if (c.refused) {
            EXPECT_NE(error.find("name"), std::string::npos) << error;
            EXPECT_EQ(Files(), before);
        }
        // Clears what an accepted row wrote, so that the next row starts without o.png and
        // link.png again points at nothing.
        fs::remove_all(dir / "frames");
        for (const char* made : {"o.png", "o.gif"}) fs::remove(dir / made);
    }
}

// The screen takes 4 bytes a pixel; a picture over the budget is refused
// from its size alone, before its screen is made.
TEST_F(RenderTest, APictureOverTheMemoryBudgetIsRefusedBeforeItIsMade) {
    ASSERT_TRUE(Save(dir / "in.png", SmallPicture()));
    std::string error;
    // 12 pixels need 48 bytes, and the budget is 47.
    EXPECT_FALSE(LoadPngFile(dir / "in.png", &error, 4 * 3 * 4 - 1));
    // Both amounts are rounded up to whole MiB, so 48 bytes against 47 reads as 1 MiB against 1
    // MiB.
    EXPECT_NE(error.find("in.png: a 4x3 picture needs 1 MiB of memory, more than the 1 MiB allowed"), std::string::npos)
        << error;
    EXPECT_EQ(HeadlessScreen()->pixels, nullptr);
    EXPECT_EQ(Load(dir / "in.png"), SmallPicture());
    // A budget of exactly 48 bytes is enough. This load does not go through Load, so the screen
    // has to be ended by hand.
    EXPECT_TRUE(LoadPngFile(dir / "in.png", &error, 4 * 3 * 4));
    StopHeadless();

    RenderOptions exact = Options(0, 0);
    exact.maxScreenBytes = 64 * 48 * 4;
    RenderOptions over = exact;
    over.maxScreenBytes -= 1;
    RenderOptions largeByDefault = Options(0, 0);
    // 16385 * 16384 * 4 bytes is 64 KiB more than 1024 MiB, which the message rounds up to 1025.
    // No budget is set here, so the default applies.
    largeByDefault.width = 16385;
    largeByDefault.height = 16384;
    const std::set<std::string> before = Files();
    // The order matters: the check after the loop reads the message of the last render, which must
    // be the one over the default.
    for (const RenderOptions* o : {&over, &largeByDefault}) {
        EXPECT_EQ(Render(*o, &error), RENDER_BAD_INPUT);
        std::string size = std::to_string(o->width) + "x" + std::to_string(o->height) + " picture";
        EXPECT_NE(error.find(size), std::string::npos) << error;
        EXPECT_EQ(Files(), before);
    }
    EXPECT_NE(error.find("needs 1025 MiB of memory, more than the 1024 MiB allowed"), std::string::npos) << error;
    EXPECT_EQ(Render(exact, &error), RENDER_OK) << error;
}

TEST_F(RenderTest, RandomModeIsPickedBySeed) {
    RenderOptions o = Options(0, 10);
    o.random = true;
    std::map<uint32_t, int16_t> picked;
    // 65537 is 0x10001, so its low 16 bits equal those of seed 1.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 65537u}) {
        o.seed = seed;
        std::string error;
        // Starts outside the valid range, so a run that does not report its mode fails the check
        // below.
        int16_t modeRun = -1;
        ASSERT_EQ(RunRender(o, &error, &modeRun), RENDER_OK) << error;
        ASSERT_GE(modeRun, 0);
        ASSERT_LT(modeRun, g_modeCount);
        picked[seed] = modeRun;
    }
    EXPECT_EQ(picked[65537u], picked[1u]) << "only the clock's low 16 bits seed the random source";
    std::set<int16_t> modes;
    for (auto [seed, mode] : picked) modes.insert(mode);
    // Only asks that the seed makes some difference; which mode a seed picks is left open.
    EXPECT_GT(modes.size(), 1u);
}

}  // namespace
