/*
 * Makes small JPEGs in memory with libjpeg, hands them to the decoder whole, cut or altered, and
 * checks the pixels, size, format and error text. ColourBlocks draws a fixed pattern through
 * Encode, and ExpectColourBlocks checks a decoded image against the same colour table. Damaged
 * input is made by finding a marker in good bytes and editing at an offset from it. Two
 * parameterised suites share one case type: the first holds bytes that must be refused, the second
 * bytes that must still give a picture. The loading functions get their files from a temporary
 * directory.
 */
#include "platform/ui/JpegPicture.h"

#include "support/Fixture.h"

#include <QColor>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <jpeglib.h>
#include <random>
#include <string>
#include <vector>

namespace {

// What the test encoder writes.
struct TEncoding {
    // Also the number of bytes Encode reads for a pixel. With 3 the caller supplies RGB, and
    // libjpeg converts it to YCbCr.
    int Components = 3; // 1 = greyscale, 3 = YCbCr, 4 = CMYK
    bool Progressive = false;
};

// Encodes Width x Height pixels (Components bytes each, row by row) with
// libjpeg at quality 100 and no chroma subsampling, so that flat 8 x 8
// blocks come back almost exactly.
std::string Encode(int Width, int Height, const std::vector<unsigned char>& Pixels, TEncoding Encoding = {})
{
    jpeg_compress_struct Info{};
    jpeg_error_mgr Errors{};
    // The error manager must be in place before jpeg_create_compress, which already reports its
    // failures through it.
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_compress(&Info);
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    // libjpeg allocates the buffer and enlarges it as needed. Buffer and Size hold the final
    // values only after jpeg_finish_compress, and freeing the memory is left to the caller.
    jpeg_mem_dest(&Info, &Buffer, &Size);
    Info.image_width = static_cast<JDIMENSION>(Width);
    Info.image_height = static_cast<JDIMENSION>(Height);
    Info.input_components = Encoding.Components;
    Info.in_color_space = Encoding.Components == 1 ? JCS_GRAYSCALE : Encoding.Components == 4 ? JCS_CMYK : JCS_RGB;
    // Needs the input colour space to be set already, because it derives the file's colour space,
    // tables and sampling factors from it.
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 100, TRUE);
    // Has to follow jpeg_set_defaults, which gives the brightness component of a YCbCr picture a
    // factor of 2. Neighbouring pixels would then share their colour values, and colours could
    // bleed across the edges of blocks.
    for (int c = 0; c < Info.num_components; ++c)
        Info.comp_info[c].h_samp_factor = Info.comp_info[c].v_samp_factor = 1;
    if (Encoding.Progressive)
        jpeg_simple_progression(&Info);
    jpeg_start_compress(&Info, TRUE);
    const std::size_t Stride = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Encoding.Components);
    while (Info.next_scanline < Info.image_height) {
        // libjpeg's row type is not const, but compression only reads the row.
        // jpeg_write_scanlines advances next_scanline, which moves the loop on.
        JSAMPROW Row = const_cast<unsigned char*>(Pixels.data() + Info.next_scanline * Stride);
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    // Copied with an explicit length, since JPEG data contains zero bytes, and before the buffer
    // is freed.
    std::string Bytes(reinterpret_cast<const char*>(Buffer), Size);
    std::free(Buffer);
    return Bytes;
}

// A 32 x 16 picture of eight flat 8 x 8 blocks in these colours, four a row.
const QColor BlockColours[8] = {
    QColor(255, 0, 0), QColor(0, 255, 0),    QColor(0, 0, 255),   QColor(255, 255, 255),
    QColor(0, 0, 0),   QColor(64, 192, 255), QColor(255, 255, 0), QColor(128, 128, 128),
};

std::string ColourBlocks(TEncoding Encoding = {})
{
    std::vector<unsigned char> Pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // Integer division finds the block: x = 20, y = 9 gives 1 * 4 + 2 = 6, which is
            // yellow.
            const QColor& C = BlockColours[(y / 8) * 4 + x / 8];
            Pixels.insert(Pixels.end(),
                          {static_cast<unsigned char>(C.red()), static_cast<unsigned char>(C.green()),
                           static_cast<unsigned char>(C.blue())});
        }
    return Encode(32, 16, Pixels, Encoding);
}

void ExpectNear(QRgb Pixel, const QColor& Want, const char* What)
{
    // Leaves room for rounding in the colour conversion and the transform, yet is far smaller than
    // the distance between any two of the block colours.
    constexpr int Tolerance = 6;
    EXPECT_NEAR(qRed(Pixel), Want.red(), Tolerance) << What;
    EXPECT_NEAR(qGreen(Pixel), Want.green(), Tolerance) << What;
    EXPECT_NEAR(qBlue(Pixel), Want.blue(), Tolerance) << What;
    EXPECT_EQ(qAlpha(Pixel), 255) << What;
}

void ExpectColourBlocks(const QImage& Image)
{
    // A failed ASSERT leaves only this helper, not the calling test; it keeps the pixel reads
    // below from touching a null image.
    ASSERT_FALSE(Image.isNull());
    EXPECT_EQ(Image.format(), QImage::Format_RGB32);
    ASSERT_EQ(Image.size(), QSize(32, 16));
    for (int b = 0; b < 8; ++b) {
        const int x = (b % 4) * 8, y = (b / 4) * 8;
        const std::string Name = "block " + std::to_string(b);
        // Samples the inside and two opposite corners, so a picture shifted by a single pixel is
        // noticed. Block 5 starts at x = 8, y = 8.
        ExpectNear(Image.pixel(x + 3, y + 3), BlockColours[b], Name.c_str());
        ExpectNear(Image.pixel(x, y), BlockColours[b], Name.c_str());
        ExpectNear(Image.pixel(x + 7, y + 7), BlockColours[b], Name.c_str());
    }
}

// Position of the first occurrence of a two-byte marker; fails the test when absent.
std::size_t Marker(const std::string& Bytes, unsigned char Code)
{
    // Inside scan data the format follows an FF byte with 00, so compressed pixels are not
    // mistaken for one of the markers sought here.
    const std::size_t At = Bytes.find(std::string{'\xFF', static_cast<char>(Code)});
    EXPECT_NE(At, std::string::npos) << "marker " << int(Code);
    return At;
}

} // namespace

TEST(JpegPicture, DecodesColoursInPlaceAsRGB32)
{
    // A successful decode must empty the message, so it starts out filled.
    std::string Error = "stale";
    ExpectColourBlocks(DecodeJpeg(ColourBlocks(), &Error));
    EXPECT_EQ(Error, "");
}

TEST(JpegPicture, ProgressiveDecodesLikeBaseline)
{
    ExpectColourBlocks(DecodeJpeg(ColourBlocks({.Components = 3, .Progressive = true})));
}

TEST(JpegPicture, QByteArrayGivesTheSamePicture)
{
    const std::string Bytes = ColourBlocks();
    const QImage FromView = DecodeJpeg(Bytes);
    // The length is passed because the bytes include zeros. Both calls decode the same data, so
    // the images must be equal without any tolerance.
    const QImage FromArray = DecodeJpeg(QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    ASSERT_FALSE(FromArray.isNull());
    EXPECT_EQ(FromArray, FromView);
}

TEST(JpegPicture, GreyscaleComesOutInColour)
{
    std::vector<unsigned char> Pixels;
    // The change from dark to light falls at x = 8, on a block border, so both blocks are flat and
    // keep their values.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            Pixels.push_back(x < 8 ? 40 : 200);
    const QImage Image = DecodeJpeg(Encode(16, 8, Pixels, {.Components = 1}));
    ASSERT_FALSE(Image.isNull());
    EXPECT_EQ(Image.format(), QImage::Format_RGB32);
    ExpectNear(Image.pixel(3, 3), QColor(40, 40, 40), "dark half");
    ExpectNear(Image.pixel(12, 4), QColor(200, 200, 200), "light half");
}

TEST(JpegPicture, KeepsSizesThatAreNotWholeBlocks)
{
    // The file stores whole blocks, so 13 x 7 is coded as 16 x 8 and the padding has to be cut off
    // again. Pixel (12, 6) is the last real one.
    const std::vector<unsigned char> Pixels(13 * 7 * 3, 90);
    const QImage Image = DecodeJpeg(Encode(13, 7, Pixels));
    ASSERT_FALSE(Image.isNull());
    EXPECT_EQ(Image.size(), QSize(13, 7));
    ExpectNear(Image.pixel(12, 6), QColor(90, 90, 90), "last pixel");
}

TEST(JpegPicture, BytesAfterTheEndMarkerAreIgnored)
{
    ExpectColourBlocks(DecodeJpeg(ColourBlocks() + "trailing bytes"));
}

TEST(JpegPicture, HugeDimensionsAreRefusedBeforeAllocating)
{
    std::string Bytes = ColourBlocks();
    const std::size_t Frame = Marker(Bytes, 0xC0);   // FF C0, length(2), precision(1), height(2), width(2)
    // The height starts 5 bytes after the marker and the width follows it. FD E8 is 253 * 256 +
    // 232 = 65000, and at 4 bytes a pixel such an image would take about 17 GB.
    Bytes.replace(Frame + 5, 4, "\xFD\xE8\xFD\xE8"); // 65000 x 65000
    std::string Error;
    EXPECT_TRUE(DecodeJpeg(Bytes, &Error).isNull());
    EXPECT_NE(Error.find("too large"), std::string::npos) << Error;
}

// Damaged input of every kind gives a null image and a message; none may
// crash, print, or leak (the sanitizer build checks the last).
struct TDamage {
    const char* Name;
    // Called inside the running test, not when the cases are registered, so a check that fails in
    // Marker is counted against that case.
    std::string (*Make)();
};

void PrintTo(const TDamage& Damage, std::ostream* Out)
{
    *Out << Damage.Name;
}

class JpegPictureDamage : public testing::TestWithParam<TDamage> {};

TEST_P(JpegPictureDamage, GivesANullImageAndAMessage)
{
    std::string Error;
    const QImage Image = DecodeJpeg(GetParam().Make(), &Error);
    EXPECT_TRUE(Image.isNull());
    EXPECT_NE(Error, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegPictureDamage,
                         testing::Values(TDamage{"Empty", [] { return std::string(); }},
                                         TDamage{"Text", [] { return std::string("this is not a picture"); }},
                                         TDamage{"RandomBytes",
                                                 [] {
                                                     // The standard fixes this generator's output for a
                                                     // given seed, so the bytes are the same on every
                                                     // platform.
                                                     std::mt19937 Random(1234);
                                                     std::string Bytes(4096, '\0');
                                                     for (char& c : Bytes)
                                                         c = static_cast<char>(Random() & 0xFF);
                                                     return Bytes;
                                                 }},
                                         TDamage{"RandomAfterStartMarker",
                                                 [] {
                                                     std::mt19937 Random(99);
                                                     // With a genuine start marker in front, the data
                                                     // gets past a check of the first bytes and fails
                                                     // further in.
                                                     std::string Bytes = "\xFF\xD8";
                                                     for (int i = 0; i < 2048; ++i)
                                                         Bytes += static_cast<char>(Random() & 0xFF);
                                                     return Bytes;
                                                 }},
                                         TDamage{"StartMarkerOnly", [] { return std::string("\xFF\xD8"); }},
                                         TDamage{"CutInTheHeader", [] { return ColourBlocks().substr(0, 40); }},
                                         TDamage{"CutAtTheScan",
                                                 [] {
                                                     const std::string Bytes = ColourBlocks();
                                                     // Adding 2 keeps the scan marker itself and drops
                                                     // the scan's header and data.
                                                     return Bytes.substr(0, Marker(Bytes, 0xDA) + 2);
                                                 }},
                                         TDamage{"ZeroWidth",
                                                 [] {
                                                     std::string Bytes = ColourBlocks();
                                                     // The width lies 7 bytes after the marker. The
                                                     // replacement is built with a count because a string
                                                     // literal would end at its first zero byte.
                                                     Bytes.replace(Marker(Bytes, 0xC0) + 7, 2, std::string(2, '\0'));
                                                     return Bytes;
                                                 }}),
                         [](const testing::TestParamInfo<TDamage>& Info) { return std::string(Info.param.Name); });

TEST(LoadJpegResource, ReadsAPictureFromAPath)
{
    fixture::TempDir Dir;
    fixture::WriteFile(Dir / "blocks.jpg", ColourBlocks());
    ExpectColourBlocks(LoadJpegResource(QString::fromStdString(Dir / "blocks.jpg")));
}

TEST(LoadJpegResource, UnreadablePathsGiveANullImage)
{
    fixture::TempDir Dir;
    // The first 100 bytes end before the frame header, so not even the picture's size is known.
    fixture::WriteFile(Dir / "cut.jpg", ColourBlocks().substr(0, 100));
    // A missing file, a directory, a file that cannot be decoded and a missing Qt resource must
    // all end the same way.
    for (const std::string& Path :
         {Dir / "missing.jpg", Dir.Path(), Dir / "cut.jpg", std::string(":/no/such/picture.jpg")}) {
        std::string Error;
        EXPECT_TRUE(LoadJpegResource(QString::fromStdString(Path), &Error).isNull()) << Path;
        EXPECT_NE(Error, "") << Path;
    }
}

namespace {

// The picture for a screen's scale: a 1x picture of 8 x 4 pixels and, beside
// it, its 2x picture of 16 x 8.
struct TScaleCase {
    const char* What;
    qreal Ratio;
    bool WithDouble; // whether "pic@2x.jpg" exists
    QSize Pixels;    // the decoded picture's size in pixels
    // The device pixel ratio the image must carry. It belongs to the chosen file and can differ
    // from the screen's: at 1.5 the 2x picture still carries 2.
    qreal PictureRatio;
};

void PrintTo(const TScaleCase& Case, std::ostream* Out)
{
    *Out << Case.What;
}

class JpegPictureScale : public ::testing::TestWithParam<TScaleCase> {};

} // namespace

TEST_P(JpegPictureScale, DecodesThePictureDrawnForTheScale)
{
    const TScaleCase& Case = GetParam();
    fixture::TempDir Dir;
    // Dark grey here and light grey in the 2x file, so brightness tells which of them was read.
    fixture::WriteFile(Dir / "pic.jpg", Encode(8, 4, std::vector<unsigned char>(8 * 4 * 3, 0x40)));
    if (Case.WithDouble)
        fixture::WriteFile(Dir / "pic@2x.jpg", Encode(16, 8, std::vector<unsigned char>(16 * 8 * 3, 0xC0)));

    std::string Error = "not cleared";
    const QImage Image = LoadJpegPicture(QString::fromStdString(Dir / "pic.jpg"), Case.Ratio, &Error);
    ASSERT_FALSE(Image.isNull()) << Error;
    EXPECT_TRUE(Error.empty());
    EXPECT_EQ(Image.size(), Case.Pixels);
    EXPECT_EQ(Image.devicePixelRatio(), Case.PictureRatio);
    // Whichever was chosen covers the same logical pixels.
    EXPECT_EQ(Image.deviceIndependentSize(), QSizeF(8, 4));
    // The 2x picture is its own drawing (light), not the 1x one (dark) enlarged.
    EXPECT_EQ(qGray(Image.pixel(0, 0)) > 0x80, Case.PictureRatio == 2);
}

// The labels contain spaces, which test names may not, so no name generator is given: the cases
// are numbered and PrintTo shows the label.
INSTANTIATE_TEST_SUITE_P(
    Ratios, JpegPictureScale,
    ::testing::Values(TScaleCase{"scale 1 takes the 1x picture", 1.0, true, QSize(8, 4), 1.0},
                      TScaleCase{"scale 2 takes the 2x picture", 2.0, true, QSize(16, 8), 2.0},
                      TScaleCase{"scale 1.5 takes the sharper 2x picture", 1.5, true, QSize(16, 8), 2.0},
                      TScaleCase{"scale 2 without a 2x picture takes the 1x one", 2.0, false, QSize(8, 4), 1.0}));

TEST(JpegPictureScale, AMissingPictureIsNullWithAMessage)
{
    fixture::TempDir Dir;
    std::string Error;
    EXPECT_TRUE(LoadJpegPicture(QString::fromStdString(Dir / "none.jpg"), 2.0, &Error).isNull());
    // The message has to name the picture asked for, even though a scale of 2 could also have led
    // to a 2x file.
    EXPECT_NE(Error.find("none.jpg"), std::string::npos) << Error;
}

// Qt's JPEG plug-in patches up what libjpeg can patch (a cut-off scan, a
// missing or misplaced end marker, stray bytes between segments) and turns
// CMYK into RGB, where the decoder before it refused all of these. Only the
// window's own pictures are decoded, and the window's tests check them whole;
// such bytes give a picture of the size their header says, never a crash.
class JpegPicturePatched : public testing::TestWithParam<TDamage> {};

TEST_P(JpegPicturePatched, DecodesAtTheSizeOfTheHeader)
{
    std::string Error = "stale";
    const QImage Image = DecodeJpeg(GetParam().Make(), &Error);
    ASSERT_FALSE(Image.isNull()) << Error;
    EXPECT_EQ(Error, "");
    // The format check above covers the CMYK case too: four components must arrive as ordinary
    // RGB32.
    EXPECT_EQ(Image.format(), QImage::Format_RGB32);
    // The CMYK fixture is 8 x 8, the others are the colour blocks.
    EXPECT_EQ(Image.size(), std::string(GetParam().Name) == "Cmyk" ? QSize(8, 8) : QSize(32, 16));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegPicturePatched,
    testing::Values(
        TDamage{"CutInTheScanData",
                [] {
                    const std::string Bytes = ColourBlocks();
                    const std::size_t Scan = Marker(Bytes, 0xDA);
                    // Keeps the headers and half of what follows the scan marker's position: with
                    // the marker at 600 of 1000 bytes, 800 remain.
                    return Bytes.substr(0, Scan + (Bytes.size() - Scan) / 2);
                }},
        TDamage{"EndMarkerMissing",
                [] {
                    const std::string Bytes = ColourBlocks();
                    // Encode's output ends with the two-byte end marker, so dropping two bytes
                    // removes exactly that.
                    return Bytes.substr(0, Bytes.size() - 2);
                }},
        TDamage{"ProgressiveCutInTheMiddle",
                [] {
                    const std::string Bytes = ColourBlocks({.Components = 3, .Progressive = true});
                    // A progressive file sends a coarse version of the whole picture first, so a
                    // cut takes away detail. Multiplying before dividing matters: 2 / 3 alone
                    // would be 0 in integers.
                    return Bytes.substr(0, Bytes.size() * 2 / 3);
                }},
        TDamage{"EndMarkerInsideTheScan",
                [] {
                    std::string Bytes = ColourBlocks();
                    const std::size_t Scan = Marker(Bytes, 0xDA);
                    // Overwrites two bytes and leaves the length alone, so the picture seems to
                    // end halfway and the rest of the scan trails behind it.
                    Bytes.replace(Scan + (Bytes.size() - Scan) / 2, 2, "\xFF\xD9");
                    return Bytes;
                }},
        TDamage{"StrayBytesBeforeAMarker",
                [] {
                    std::string Bytes = ColourBlocks();
                    // The four bytes go between two segments, so the decoder has to skip them to
                    // reach the frame header.
                    Bytes.insert(Marker(Bytes, 0xC0), "junk");
                    return Bytes;
                }},
        TDamage{"Cmyk", [] { return Encode(8, 8, std::vector<unsigned char>(8 * 8 * 4, 100), {.Components = 4}); }}),
    [](const testing::TestParamInfo<TDamage>& Info) { return std::string(Info.param.Name); });
