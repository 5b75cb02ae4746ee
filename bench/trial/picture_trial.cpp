// A trial: the window's pictures decoded by Qt's JPEG image plug-in
// (QImageReader, and QIcon with its @2x lookup) against our libjpeg decoder.
//
//   picture_trial compare FOLDER   every picture both ways, byte for byte
//   picture_trial ours FOLDER      one cold start's decode of the 1x pictures
//   picture_trial qt FOLDER        the same through QImageReader
//   picture_trial icon FOLDER      the same through QIcon at ratio 1
//
// Each timing mode prints the microseconds from the first decode to the last
// in a fresh process, so that Qt's plug-in lookup is counted as a start pays
// it, then the same for a second pass in the same process.

#include "platform/ui/JpegPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

const char* const Names[] = {"top", "bottom", "load", "selectall", "deselectall", "update"};

QImage QtDecode(const QString& Path)
{
    QImageReader reader(Path, "jpeg");
    QImage image = reader.read();
    return image.convertToFormat(QImage::Format_RGB32);
}

int Compare(const QString& Folder)
{
    int differing = 0;
    for (const char* name : Names)
        for (const char* suffix : {"", "@2x"}) {
            const QString path = Folder + "/" + name + suffix + ".jpg";
            const QImage ours = LoadJpegResource(path);
            const QImage qt = QtDecode(path);
            long long pixels = 0;
            int largest = 0;
            if (ours.size() == qt.size())
                for (int y = 0; y < ours.height(); ++y) {
                    const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
                    const auto* b = reinterpret_cast<const QRgb*>(qt.constScanLine(y));
                    for (int x = 0; x < ours.width(); ++x)
                        if (a[x] != b[x]) {
                            ++pixels;
                            for (int shift : {0, 8, 16})
                                largest = std::max(largest,
                                                   std::abs(int((a[x] >> shift) & 0xff) - int((b[x] >> shift) & 0xff)));
                        }
                }
            // Through QIcon at ratio 2 when the 2x picture is asked for.
            const QIcon icon(Folder + "/" + name + ".jpg");
            const qreal ratio = std::strlen(suffix) != 0 ? 2.0 : 1.0;
            const QImage fromIcon = icon.pixmap(LoadJpegResource(Folder + "/" + name + ".jpg").size(), ratio)
                                        .toImage()
                                        .convertToFormat(QImage::Format_RGB32);
            const bool iconSame = fromIcon.size() == ours.size() && fromIcon == ours;
            std::printf("%-16s %4dx%-4d qt %s (%lld pixels differ, by up to %d)  icon %s (%dx%d, dpr %.0f)\n",
                        qPrintable(QString(name) + suffix + ".jpg"), ours.width(), ours.height(),
                        ours.size() == qt.size() && pixels == 0 ? "identical" : "DIFFERS", pixels, largest,
                        iconSame ? "identical" : "DIFFERS", fromIcon.width(), fromIcon.height(),
                        fromIcon.devicePixelRatio());
            differing += pixels != 0 || !iconSame ? 1 : 0;
        }
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString mode = QString::fromLatin1(argv[1]);
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (mode == "compare")
        return Compare(folder);

    // The first pass pays for what a start pays once (Qt's plug-in lookup
    // and loading); the second is the decoding alone.
    for (int pass = 0; pass < 2; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        long long sum = 0;
        for (const char* name : Names) {
            const QString path = folder + "/" + name + ".jpg";
            QImage image;
            if (mode == "ours")
                image = LoadJpegPicture(path, 1.0);
            else if (mode == "qt")
                image = QImageReader(path).read();
            else
                image = QIcon(path).pixmap(QSize(8, 8), 1.0).toImage();
            sum += image.width();
        }
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                start);
        std::printf("%lld %lld\n", static_cast<long long>(took.count()), sum);
    }
    return 0;
}
