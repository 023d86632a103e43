// What pictures and animations cost on a page, each against a reference
// measured in the same run:
//  1. a 640 x 480 animated GIF at 25 frames per second playing on a shown
//     page for 10 s: the process's CPU time over the wall time (the share of
//     one core), printed beside the CPU time of decoding its frames alone;
//  2. a picture fitted keeping its proportions into a 1920 x 1080 page,
//     repainted, against QPainter::drawImage of the same scaled picture.
// Run the release build: build/release/bin/bench_pictures [seconds].
#include "container/image_cache.h"
#include "gif_writer.h"
#include "imaging/gif_animation.h"
#include "memory_pictures.h"
#include "objects/animator.h"
#include "objects/object_factory.h"
#include "objects/picture.h"
#include "test_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <random>

using namespace quarvel;

namespace {

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// 25 frames of 640 x 480 noise over moving bands, 4 cs each (25 per second).
std::vector<std::uint8_t> MovieGif() {
    std::mt19937 random(7);
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < 128; ++i) {
        colours.push_back(static_cast<std::uint32_t>(random()) & 0xFFFFFF);
    }
    std::vector<testing::GifFrameSpec> frames;
    for (int f = 0; f < 25; ++f) {
        testing::GifFrameSpec frame = testing::SolidFrame(0, 0, 640, 480, 0, 4);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                frame.pixels[y * 640 + x] =
                    static_cast<std::uint8_t>(((x + f * 8) / 16 + y / 16 + (random() & 3)) & 0x7F);
            }
        }
        frames.push_back(std::move(frame));
    }
    return testing::WriteGif(640, 480, colours, frames);
}

struct BenchHost : objects::ObjectHost {
    testing::MemoryPictures source;
    container::ImageCache cache{source};
    std::vector<std::uint8_t> gif;
    container::ImageCache* imageCache() override { return &cache; }
    std::optional<std::vector<std::uint8_t>> fileBytes(const std::string&, std::size_t) override {
        return gif;
    }
};

void Animation(double seconds) {
    BenchHost host;
    host.gif = MovieGif();

    // The reference: decoding and composing every frame once, alone.
    const double decodeStart = CpuSeconds();
    auto animation = imaging::GifAnimation::Open(host.gif);
    for (int i = 0; i < animation->frameCount(); ++i) {
        (void)animation->screen(i);
    }
    const double decodeCpu = CpuSeconds() - decodeStart;

    objects::TestPage page(&host);
    page.resize(800, 600);
    page.show();
    auto* animator = static_cast<objects::TQuarvelAnimator*>(
        objects::CreateObject(objects::ObjectType::Animator, &page, nullptr));
    animator->setBeingRead(true);
    animator->applyKey(pubdef::DecodeKeyLine("FILENAME=movie.gif"));
    animator->setBeingRead(false);
    QElapsedTimer wall;
    const double cpuStart = CpuSeconds();
    wall.start();
    animator->objectMessage({.id = objects::OM_PAGEENTER});
    animator->objectMessage({.id = objects::OM_PAGESHOWN});
    // The player's own event loop, idle between frames.
    int frames = 0;
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    int last = animator->CurrentFrame();
    QTimer watch;
    // Frames are counted on a slow watch (each frame is shown 40 ms).
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (animator->CurrentFrame() != last) {
            last = animator->CurrentFrame();
            ++frames;
        }
    });
    watch.start(200);
    loop.exec();
    const double cpu = CpuSeconds() - cpuStart;
    const double elapsed = wall.elapsed() / 1000.0;
    std::printf(
        "animation 640x480 at 25 fps for %.1f s: frame changes seen every 200 ms: %d, CPU %.3f s\n",
        elapsed, frames, cpu);
    std::printf("  decoding its 25 frames alone: CPU %.3f s\n", decodeCpu);
    std::printf("  share of one core while playing: %.1f %% (limit 15 %%)\n",
                100.0 * cpu / elapsed);
    std::printf("  playing CPU / decoding CPU: %.2f\n", cpu / decodeCpu);
}

void AspectFit() {
    BenchHost host;
    QImage picture(1280, 720, QImage::Format_RGB888);
    std::mt19937 random(3);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, static_cast<int>(random() & 0xFF)));
        }
    }
    host.source.pictures["still.bmp"] = picture;
    objects::TestPage page(&host);
    page.resize(1920, 1080);
    auto* object = static_cast<objects::TQuarvelPicture*>(
        objects::CreateObject(objects::ObjectType::Picture, &page, nullptr));
    object->setBeingRead(true);
    for (const char* key :
         {"X=0", "Y=0", "W=1920", "H=1080", "LINEWIDTH=0", "PICTSTYLE=2", "FILENAME=still.bmp"}) {
        object->applyKey(pubdef::DecodeKeyLine(key));
    }
    object->setBeingRead(false);

    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    constexpr int kRounds = 60;
    QElapsedTimer clock;
    object->render(&target); // the first paint stretches once
    clock.start();
    for (int i = 0; i < kRounds; ++i) {
        object->render(&target);
    }
    const double objectMs = clock.nsecsElapsed() / 1e6 / kRounds;

    // The references: the same scaled picture as decoded (24 bits) and in
    // the screen's pixel format (what the object keeps).
    const auto drawTime = [&](const QImage& scaled) {
        clock.restart();
        for (int i = 0; i < kRounds; ++i) {
            QPainter painter(&target);
            painter.drawImage(0, 0, scaled);
        }
        return clock.nsecsElapsed() / 1e6 / kRounds;
    };
    const QImage scaled =
        picture.scaled(QSize(1920, 1080), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const double decodedMs = drawTime(scaled);
    const double screenMs = drawTime(scaled.convertToFormat(QImage::Format_RGB32));
    std::printf("aspect-fit picture on a 1920x1080 page: repaint %.3f ms; drawImage of the "
                "scaled picture %.3f ms (24-bit), %.3f ms (32-bit)\n",
                objectMs, decodedMs, screenMs);
    std::printf("  repaint / drawImage: %.2f against 24-bit, %.2f against 32-bit (limit 2)\n",
                objectMs / decodedMs, objectMs / screenMs);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    AspectFit();
    Animation(seconds > 0 ? seconds : 10.0);
    return 0;
}
