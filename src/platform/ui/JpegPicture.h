#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>
#include <string_view>

// JPEG pictures decoded by Qt's JPEG image plug-in, and by no other format's.
//
// A picture decodes to a QImage in Format_RGB32; greyscale and CMYK pictures
// come out in colour. Bytes that hold no JPEG picture give a null image
// (empty or foreign bytes, a file cut off before its pixels, a picture of
// no width), and so does a picture whose header gives more than
// MaxJpegPixels, refused before its pixels are allocated. Damage that libjpeg
// can patch up (a cut-off scan, a missing end marker, stray bytes) is patched
// up: the picture comes out at its full size.
//
// Error, when given, receives the reason for a null image and is cleared for
// a decoded one.
inline constexpr long long MaxJpegPixels = 1LL << 24;

QImage DecodeJpeg(std::string_view Bytes, std::string* Error = nullptr);
QImage DecodeJpeg(const QByteArray& Bytes, std::string* Error = nullptr);

// Reads a picture from a Qt resource (":/pictures/top.jpg") or any file path
// QFile can open, and decodes it as above. A path that cannot be read gives a
// null image.
QImage LoadJpegResource(const QString& Path, std::string* Error = nullptr);

// The picture at Path for a screen of the given device-pixel ratio: above 1,
// the picture drawn at twice the size ("load@2x.jpg" beside "load.jpg"),
// marked with a device-pixel ratio of 2 so that it covers the same logical
// pixels; at 1, or when there is no 2x picture, the picture at Path itself.
// Only the chosen picture is decoded.
QImage LoadJpegPicture(const QString& Path, qreal DevicePixelRatio, std::string* Error = nullptr);
