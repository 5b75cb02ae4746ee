#include "platform/ui/JpegPicture.h"

#include <QFile>
#include <QtGlobal>

#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE and size_t without including their headers
#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours formats the message and jumps back to the setjmp in
// TJpegDecompressor::Run. Only libjpeg's C frames lie between the two, so the
// jump skips no C++ destructor; the decompress object itself is released by
// TJpegDecompressor's destructor afterwards.
struct TJpegErrors {
    jpeg_error_mgr Base; // first, so libjpeg's pointer to it is a pointer to us
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void FailJpeg(j_common_ptr Info)
{
    auto* Errors = reinterpret_cast<TJpegErrors*>(Info->err);
    (*Info->err->format_message)(Info, Errors->Message);
    std::longjmp(Errors->Jump, 1);
}

// A warning (level -1) means libjpeg is patching damaged or cut-off data; such
// a picture is refused. Trace messages (levels 0 and up) are dropped, and
// nothing is ever written to stderr.
void ReportJpegMessage(j_common_ptr Info, int Level)
{
    if (Level < 0)
        FailJpeg(Info);
}

void SwallowJpegOutput(j_common_ptr) {}

// Rows in the byte order of QImage::Format_RGB32 (0xffRRGGBB in a native word),
// with the alpha byte set to 0xff by libjpeg.
constexpr J_COLOR_SPACE RGB32Space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// One decompression. The decompress object lives as long as this does, so it
// is destroyed on every way out, a failed decode included.
class TJpegDecompressor {
public:
    TJpegDecompressor()
    {
        Info.err = jpeg_std_error(&Errors.Base);
        Errors.Base.error_exit = FailJpeg;
        Errors.Base.emit_message = ReportJpegMessage;
        Errors.Base.output_message = SwallowJpegOutput;
    }
    ~TJpegDecompressor() { jpeg_destroy_decompress(&Info); }
    TJpegDecompressor(const TJpegDecompressor&) = delete;
    TJpegDecompressor& operator=(const TJpegDecompressor&) = delete;

    // Decodes Size bytes at Data into Out; false when libjpeg failed, with
    // the reason in Message(). Out is only meaningful on success.
    bool Run(const unsigned char* Data, unsigned long Size, QImage& Out);
    const char* Message() const { return Errors.Message; }

private:
    jpeg_decompress_struct Info{};
    TJpegErrors Errors{};
};

bool TJpegDecompressor::Run(const unsigned char* Data, unsigned long Size, QImage& Out)
{
    // No object with a destructor may be live in this frame across a libjpeg
    // call: a jump back here would skip it.
    if (setjmp(Errors.Jump) != 0)
        return false;

    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Data, Size); // fails on empty input
    jpeg_read_header(&Info, TRUE);   // fails unless a picture follows
    if (static_cast<long long>(Info.image_width) * Info.image_height > MaxJpegPixels) {
        std::snprintf(Errors.Message, sizeof Errors.Message, "JPEG picture of %ux%u pixels is too large",
                      static_cast<unsigned>(Info.image_width), static_cast<unsigned>(Info.image_height));
        return false;
    }
    Info.out_color_space = RGB32Space; // fails for CMYK and YCCK pictures
    jpeg_start_decompress(&Info);

    Out = QImage(static_cast<int>(Info.output_width), static_cast<int>(Info.output_height), QImage::Format_RGB32);
    if (Out.isNull()) {
        std::snprintf(Errors.Message, sizeof Errors.Message, "Out of memory for a JPEG picture");
        return false;
    }
    while (Info.output_scanline < Info.output_height) {
        JSAMPROW Row = Out.scanLine(static_cast<int>(Info.output_scanline));
        if (jpeg_read_scanlines(&Info, &Row, 1) != 1) {
            std::snprintf(Errors.Message, sizeof Errors.Message, "JPEG data ended early");
            return false;
        }
    }
    jpeg_finish_decompress(&Info); // reads up to the end marker: a cut-off tail fails here
    return true;
}

} // namespace

QImage DecodeJpeg(std::string_view Bytes, std::string* Error)
{
    TJpegDecompressor Decompressor;
    QImage Image;
    const bool Ok = Decompressor.Run(reinterpret_cast<const unsigned char*>(Bytes.data()),
                                     static_cast<unsigned long>(Bytes.size()), Image);
    if (Error)
        *Error = Ok ? std::string() : std::string(Decompressor.Message());
    return Ok ? Image : QImage();
}

QImage DecodeJpeg(const QByteArray& Bytes, std::string* Error)
{
    return DecodeJpeg(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())), Error);
}

QImage LoadJpegResource(const QString& Path, std::string* Error)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly)) {
        if (Error)
            *Error = "Cannot read picture " + Path.toStdString();
        return QImage();
    }
    return DecodeJpeg(File.readAll(), Error);
}

QImage LoadJpegPicture(const QString& Path, qreal DevicePixelRatio, std::string* Error)
{
    if (DevicePixelRatio > 1) {
        const qsizetype Dot = Path.lastIndexOf(QLatin1Char('.'));
        const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
        const QString Double = Dot > Slash ? Path.left(Dot) + QLatin1String("@2x") + Path.mid(Dot)
                                           : Path + QLatin1String("@2x");
        if (QFile::exists(Double)) {
            QImage Image = LoadJpegResource(Double, Error);
            Image.setDevicePixelRatio(2);
            return Image;
        }
    }
    return LoadJpegResource(Path, Error);
}
