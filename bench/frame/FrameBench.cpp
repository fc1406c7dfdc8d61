// The frame benchmark: the scene game makers build most (a 64 by 64-block
// terrain with two texture stages, 200 animated MD2 figures lit by the sun,
// 5 additive particle emitters of 1,000 live particles, a sky box, linear
// fog and the frame-rate line), drawn on the real device at 800 by 600 from
// a fixed camera that sees the whole terrain. 50 warm-up frames, then 300
// timed frames of 16 ms of scene time each; a frame runs from before the
// window's messages to after the present. Prints the mean and median frame
// time against the target of 23 ms, the triangles drawn a frame and the
// pixels shaded a frame (samples passing the depth test, counted over 20
// further frames, plus the present's scaling pass).
//
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=4 bench/frame/bench_frame
//   options: --blocks=N --models=N --emitters=N --particles=N --warmup=N
//            --frames=N --counted=N --step-ms=F --fullscreen --keep
//            --shot=FILE (the window's picture of the last frame, as PNG)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "bench/frame/FrameBenchApp.h"
#include "platform/GLDevice.h"
#include "platform/NativeWindow.h"
#include "platform/PixelHarness.h"

namespace {

constexpr double kTargetMs = 23.0;

struct Options {
    framebench::SceneCounts counts;
    int warmup = 50;
    int frames = 300;
    int counted = 20;
    double stepMs = 16.0;
    bool fullscreen = false;
    bool keep = false;
    std::string shot;
};

bool ReadInt(const char* arg, const char* name, int* out) {
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    *out = std::max(0, std::atoi(arg + n + 1));
    return true;
}

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (ReadInt(a, "--blocks", &o->counts.blocks) || ReadInt(a, "--models", &o->counts.models) ||
            ReadInt(a, "--emitters", &o->counts.emitters) || ReadInt(a, "--particles", &o->counts.particles) ||
            ReadInt(a, "--warmup", &o->warmup) || ReadInt(a, "--frames", &o->frames) ||
            ReadInt(a, "--counted", &o->counted))
            continue;
        if (std::strncmp(a, "--step-ms=", 10) == 0) o->stepMs = std::atof(a + 10);
        else if (std::strcmp(a, "--fullscreen") == 0) o->fullscreen = true;
        else if (std::strcmp(a, "--keep") == 0) o->keep = true;
        else if (std::strncmp(a, "--shot=", 7) == 0) o->shot = a + 7;
        else {
            std::fprintf(stderr, "unknown option %s\n", a);
            return false;
        }
    }
    o->counts.blocks = std::max(1, o->counts.blocks);
    return o->frames > 0;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Timed {
    std::vector<double> ms;
    double mainCpuMs = 0, processCpuMs = 0;  // over all the frames
    uint64_t triangles = 0;
    uint64_t draws = 0;
};

Timed RunTimedFrames(framebench::FrameBenchApp& app, GLDevice* device, int frames) {
    Timed t;
    const uint64_t before = device->TriangleCount(), drawsBefore = device->GLDrawCount();
    const double mainBefore = CpuMs(CLOCK_THREAD_CPUTIME_ID), processBefore = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!app.RunFrame()) break;
        const auto end = std::chrono::steady_clock::now();
        t.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    t.triangles = device->TriangleCount() - before;
    t.draws = device->GLDrawCount() - drawsBefore;
    t.mainCpuMs = CpuMs(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
    t.processCpuMs = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
    return t;
}

void Report(const Options& o, const Timed& t, double samples, double presentPixels, GLDevice* device) {
    std::vector<double> sorted = t.ms;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / double(sorted.size());
    const size_t n = sorted.size();
    const double median = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    int w = 0, h = 0;
    device->Window()->GetClientSize(&w, &h);
    const D3DPRESENT_PARAMETERS& p = device->PresentParameters();
    std::printf("scene: %d x %d blocks, %d MD2 figures, %d emitters x %d particles, %.1f ms a frame\n",
                o.counts.blocks, o.counts.blocks, o.counts.models, o.counts.emitters, o.counts.particles, o.stepMs);
    std::printf("back buffer %u x %u, window %d x %d%s, LP_NUM_THREADS=%s, load %s\n", p.BackBufferWidth,
                p.BackBufferHeight, w, h, o.fullscreen ? " (full screen)" : "",
                std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(unset)", LoadAverage().c_str());
    std::printf("frames timed: %zu after %d warm-up frames\n", n, o.warmup);
    std::printf("frame time: mean %.2f ms, median %.2f ms, fastest %.2f ms, slowest %.2f ms\n", mean, median,
                sorted.front(), sorted.back());
    std::printf("processor time a frame: %.2f ms on the main thread, %.2f ms in all threads\n",
                t.mainCpuMs / double(n), t.processCpuMs / double(n));
    std::printf("triangles drawn a frame: %.0f in %.0f OpenGL draws\n", double(t.triangles) / double(n),
                double(t.draws) / double(n));
    std::printf("pixels shaded a frame: %.0f (draws %.0f, present's scaling pass %.0f)\n", samples + presentPixels,
                samples, presentPixels);
    std::printf("ratio to target (%.0f ms): mean %.3f, median %.3f\n", kTargetMs, mean / kTargetMs, median / kTargetMs);
}

// Runs one more frame and writes the window's picture of it.
int WriteShot(framebench::FrameBenchApp& app, GLDevice* device, const std::string& path) {
    PixelImage shot;
    int w = 0, h = 0;
    if (!app.GetWindow()->CaptureNextPresentForTesting(&shot.argb, &w, &h) || !app.RunFrame()) return 1;
    shot.width = UINT(w);
    shot.height = UINT(h);
    if (WritePixelPng(path, shot)) return 0;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) return 2;
    char folder[] = "/tmp/rulvan-frame-XXXXXX";
    std::string error;
    if (!mkdtemp(folder) || !framebench::WriteSceneFolder(folder, o.counts, &error) || chdir(folder) != 0) {
        std::fprintf(stderr, "cannot write the scene folder: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    {
        framebench::FrameBenchApp app(o.counts, float(o.stepMs / 1000.0));
        auto* device = FAILED(app.Create()) ? nullptr : dynamic_cast<GLDevice*>(app.GetDevice());
        if (device && o.fullscreen && FAILED(app.ToggleFullscreen())) device = nullptr;
        device = device ? dynamic_cast<GLDevice*>(app.GetDevice()) : nullptr;
        if (!device) {
            std::fprintf(stderr, "no device on the real window\n");
            status = 1;
        } else {
            RunTimedFrames(app, device, o.warmup);
            const Timed timed = RunTimedFrames(app, device, o.frames);
            const uint64_t presentBefore = device->PresentPassPixels();
            device->SetSampleCounting(true);
            const Timed counted = RunTimedFrames(app, device, std::max(1, o.counted));
            device->SetSampleCounting(false);
            if (!o.shot.empty()) status = WriteShot(app, device, o.shot);
            const double frames = double(std::max<size_t>(1, counted.ms.size()));
            if (timed.ms.empty()) {
                status = 1;
            } else {
                Report(o, timed, double(device->CountedSamples()) / frames,
                       double(device->PresentPassPixels() - presentBefore) / frames, device);
            }
        }
        app.SendMessage(WM_CLOSE);
    }
    if (chdir("/") == 0 && !o.keep) std::filesystem::remove_all(folder);
    else if (o.keep) std::printf("scene folder kept: %s\n", folder);
    return status;
}
