// The window's six pictures and the program icon, as compiled into every
// program that links the window library.
#include "platform/ui/JpegPicture.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <ostream>
#include <string>

namespace {

struct TPicture {
    const char* Path;
    int Width;
    int Height;
};

// What libjpeg's header reader sees in a picture.
struct THeader {
    int Width = 0, Height = 0, Components = 0;
    bool Progressive = true;
    J_COLOR_SPACE ColourSpace = JCS_UNKNOWN;
    bool FullChroma = false;  // every component sampled 1 x 1
    bool ExtraMarkers = true; // any APP1 (EXIF, XMP) or APP2 (ICC) segment
};

// Reads only the header. Called once DecodeJpeg has accepted the same bytes,
// so libjpeg's default error handler (which ends the program) never fires.
THeader ReadHeader(const QByteArray& Bytes)
{
    jpeg_decompress_struct Info{};
    jpeg_error_mgr Errors{};
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_decompress(&Info);
    jpeg_save_markers(&Info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&Info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_mem_src(&Info, reinterpret_cast<const unsigned char*>(Bytes.constData()),
                 static_cast<unsigned long>(Bytes.size()));
    jpeg_read_header(&Info, TRUE);
    THeader Header;
    Header.Width = static_cast<int>(Info.image_width);
    Header.Height = static_cast<int>(Info.image_height);
    Header.Components = Info.num_components;
    Header.Progressive = Info.progressive_mode != FALSE;
    Header.ColourSpace = Info.jpeg_color_space;
    Header.FullChroma = true;
    for (int c = 0; c < Info.num_components; ++c)
        Header.FullChroma = Header.FullChroma && Info.comp_info[c].h_samp_factor == 1 &&
            Info.comp_info[c].v_samp_factor == 1;
    Header.ExtraMarkers = Info.marker_list != nullptr;
    jpeg_destroy_decompress(&Info);
    return Header;
}

void PrintTo(const TPicture& Picture, std::ostream* Out)
{
    *Out << Picture.Path;
}

// "top" for ":/pictures/top.jpg", "top_2x" for ":/pictures/top@2x.jpg".
std::string PictureName(const testing::TestParamInfo<TPicture>& Info)
{
    const std::string Path = Info.param.Path;
    const std::size_t Start = Path.rfind('/') + 1;
    std::string Name = Path.substr(Start, Path.rfind('.') - Start);
    if (const std::size_t At = Name.find('@'); At != std::string::npos)
        Name[At] = '_';
    return Name;
}

class WindowPicture : public testing::TestWithParam<TPicture> {};

} // namespace

TEST_P(WindowPicture, IsABaselineColourJpegOfItsSize)
{
    const TPicture& Want = GetParam();
    QFile File(QString::fromLatin1(Want.Path));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Want.Path;
    const QByteArray Bytes = File.readAll();

    std::string Error;
    const QImage Image = DecodeJpeg(Bytes, &Error);
    ASSERT_FALSE(Image.isNull()) << Error;
    EXPECT_EQ(Image.size(), QSize(Want.Width, Want.Height));
    // Qt's plug-in would patch up a picture cut off in its scan: the end
    // marker closing the bytes shows that the picture is whole.
    EXPECT_TRUE(Bytes.endsWith("\xFF\xD9")) << Want.Path;

    const THeader Header = ReadHeader(Bytes);
    EXPECT_EQ(Header.Width, Want.Width);
    EXPECT_EQ(Header.Height, Want.Height);
    EXPECT_EQ(Header.Components, 3);
    EXPECT_EQ(Header.ColourSpace, JCS_YCbCr);
    EXPECT_FALSE(Header.Progressive);
    EXPECT_TRUE(Header.FullChroma);
    EXPECT_FALSE(Header.ExtraMarkers);
}

TEST_P(WindowPicture, LoadsThroughTheResourceHelper)
{
    const TPicture& Want = GetParam();
    EXPECT_EQ(LoadJpegResource(QString::fromLatin1(Want.Path)).size(), QSize(Want.Width, Want.Height));
}

INSTANTIATE_TEST_SUITE_P(
    Six, WindowPicture,
    testing::Values(TPicture{":/pictures/top.jpg", 320, 30}, TPicture{":/pictures/load.jpg", 90, 18},
                    TPicture{":/pictures/selectall.jpg", 100, 18}, TPicture{":/pictures/deselectall.jpg", 110, 18},
                    TPicture{":/pictures/update.jpg", 90, 18}, TPicture{":/pictures/bottom.jpg", 320, 30}),
    PictureName);

// The same six drawn at twice the size for desktops at scale 2.
INSTANTIATE_TEST_SUITE_P(SixAt2x, WindowPicture,
                         testing::Values(TPicture{":/pictures/top@2x.jpg", 640, 60},
                                         TPicture{":/pictures/load@2x.jpg", 180, 36},
                                         TPicture{":/pictures/selectall@2x.jpg", 200, 36},
                                         TPicture{":/pictures/deselectall@2x.jpg", 220, 36},
                                         TPicture{":/pictures/update@2x.jpg", 180, 36},
                                         TPicture{":/pictures/bottom@2x.jpg", 640, 60}),
                         PictureName);

TEST(ProgramIcon, HasItsFourSizes)
{
    struct TIcon {
        const char* Path;
        int Size;
        bool Opaque; // the window icons are 24-bit colour
    };
    for (const TIcon& Icon : {TIcon{":/icons/icon-16.png", 16, true}, TIcon{":/icons/icon-32.png", 32, true},
                              TIcon{":/icons/icon-48.png", 48, false}, TIcon{":/icons/icon-256.png", 256, false}}) {
        const QImage Image(QString::fromLatin1(Icon.Path));
        ASSERT_FALSE(Image.isNull()) << Icon.Path;
        EXPECT_EQ(Image.size(), QSize(Icon.Size, Icon.Size)) << Icon.Path;
        if (Icon.Opaque) {
            EXPECT_FALSE(Image.hasAlphaChannel()) << Icon.Path;
        }
    }
}
