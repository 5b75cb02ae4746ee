/*
 * Turns JPEG bytes, files or Qt resources into RGB32 images. The public functions differ in where
 * the bytes come from and lead to ReadJpeg, which checks the size in the header before it decodes.
 * A failure gives a null image and, where the caller passed Error, a reason.
 */
#include "platform/ui/JpegPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

// Decodes with Qt's JPEG plug-in alone: the bytes are never tried as any
// other format, and a picture whose header gives more than MaxJpegPixels is
// refused before any pixel is allocated.
QImage ReadJpeg(QIODevice& Device, std::string* Error)
{
    QImageReader Reader(&Device, "jpeg");
    Reader.setAutoDetectImageFormat(false);
    const QSize Size = Reader.size();
    // Widened before the product, as two large int sides could overflow. 4096x4096 is exactly the
    // limit and passes. A header without a valid size is left for read to judge.
    if (Size.isValid() && static_cast<long long>(Size.width()) * Size.height() > MaxJpegPixels) {
        if (Error)
            *Error = "JPEG picture of " + std::to_string(Size.width()) + "x" + std::to_string(Size.height()) +
                " pixels is too large";
        return QImage();
    }
    QImage Image;
    if (!Reader.read(&Image)) {
        if (Error)
            *Error = "Not a JPEG picture: " + Reader.errorString().toStdString();
        return QImage();
    }
    if (Error)
        Error->clear();
    return Image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage DecodeJpeg(std::string_view Bytes, std::string* Error)
{
    return DecodeJpeg(QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())), Error);
}

QImage DecodeJpeg(const QByteArray& Bytes, std::string* Error)
{
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    return ReadJpeg(Buffer, Error);
}

QImage LoadJpegResource(const QString& Path, std::string* Error)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly)) {
        if (Error)
            *Error = "Cannot read picture " + Path.toStdString();
        return QImage();
    }
    return ReadJpeg(File, Error);
}

QImage LoadJpegPicture(const QString& Path, qreal DevicePixelRatio, std::string* Error)
{
    if (DevicePixelRatio > 1) {
        const qsizetype Dot = Path.lastIndexOf(QLatin1Char('.'));
        const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
        const QString Double = Dot > Slash ? Path.left(Dot) + QLatin1String("@2x") + Path.mid(Dot)
                                           : Path + QLatin1String("@2x");
        if (QFile::exists(Double)) {
            // Once the 2x file exists its result stands: if it cannot be decoded, the caller gets
            // the null image and the reason, not the picture at Path.
            QImage Image = LoadJpegResource(Double, Error);
            Image.setDevicePixelRatio(2);
            return Image;
        }
    }
    return LoadJpegResource(Path, Error);
}
