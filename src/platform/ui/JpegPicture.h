#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>
#include <string_view>

// JPEG pictures decoded with libjpeg's own interface (not Qt's image plug-ins).
//
// A picture decodes to a QImage in Format_RGB32; greyscale pictures come out
// in colour. Anything that is not a whole, sound JPEG picture gives a null
// image: empty or foreign bytes, a cut-off file, damaged data, a colour model
// libjpeg cannot turn into RGB (CMYK), or a picture above MaxJpegPixels.
// libjpeg patches up some damage with a warning (a missing end, stray bytes);
// such pictures are refused as well. Nothing is left allocated either way.
//
// Error, when given, receives libjpeg's message for a refused picture and is
// cleared for a decoded one.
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
