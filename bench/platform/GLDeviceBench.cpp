// Device submission speed on the real device (offscreen):
// 1. a terrain-shaped frame: 65,536 two-triangle DrawPrimitive calls, each
//    with its SetTexture calls, the texture changing every 16 draws on
//    average, against the ideal submission of the same triangles (one draw
//    per run of equal textures); target: at most 1.5 times the ideal;
// 2. a 6000-vertex dynamic buffer refilled with a discarding lock and drawn
//    50 times a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/GLDevice.h"

namespace {

// Times frames drawn through GLDevice and prints summary lines from the results. SharedTerrain()
// builds one device, vertex buffer and texture set on first use, and the terrain, texture change,
// refilled buffer and dynamic buffer benchmarks draw with it, while the present benchmarks make a
// device of their own. Device state carries over from one benchmark to the next, so one that
// changes the world matrix, the stream, the vertex format or the stage 1 operation has to put it
// back. RatioReporter keeps the times as they are reported, and main() reads them after the run
// and then deletes the shared terrain.
constexpr UINT kBlocks = 65536;
constexpr UINT kTextures = 64;

// Position, normal, colour and two texture coordinate pairs, in the order the vertex format
// expects: 24 + 4 + 16 = 44 bytes. The size is also the stride passed to SetStreamSource(), so a
// new field needs a new format code too.
struct TerrainVertex {  // 0x252, 44 bytes
    float x, y, z, nx, ny, nz;
    D3DCOLOR diffuse;
    float u0, v0, u1, v1;
};
static_assert(sizeof(TerrainVertex) == 44);

// Owns the device and what is made on it. A null device means that no context could be made; the
// benchmarks test for that before they use the other fields, which are then empty.
struct Terrain {
    GLDevice* device = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    std::vector<IDirect3DTexture8*> textures;
    IDirect3DTexture8* overlay = nullptr;
    std::vector<UINT> blockTexture;                 // per block
    // Covers the blocks in order without gaps; the blocks of a run share one texture, so a run can
    // go out as a single draw.
    std::vector<std::pair<UINT, UINT>> runs;        // first block, count

    bool Make() {
        device = GLDevice::CreateOffscreen(256, 256);
        if (!device) return false;
        const UINT side = 256;
        device->CreateVertexBuffer(kBlocks * 6 * sizeof(TerrainVertex), D3DUSAGE_WRITEONLY, 0x252, D3DPOOL_DEFAULT, &vb);
        BYTE* data = nullptr;
        vb->Lock(0, 0, &data, 0);
        auto* v = reinterpret_cast<TerrainVertex*>(data);
        for (UINT b = 0; b < kBlocks; ++b) {
            // Block b sits at column b % 256 and row b / 256, so block 257 covers x 1 to 2 and z 1
            // to 2 and owns vertices 1542 to 1547. The first coordinate pair repeats its texture
            // every three blocks, the second once a block.
            const float x = float(b % side), z = float(b / side);
            const float cx[6] = {x, x, x + 1, x, x + 1, x + 1}, cz[6] = {z, z + 1, z + 1, z, z + 1, z};
            for (int k = 0; k < 6; ++k)
                v[b * 6 + k] = TerrainVertex{cx[k], 0, cz[k], 0, 1, 0, 0xFFFFFFFF, cx[k] / 3, cz[k] / 3, cx[k], cz[k]};
        }
        vb->Unlock();
        for (UINT i = 0; i < kTextures; ++i) {
            IDirect3DTexture8* t = nullptr;
            device->CreateTexture(64, 64, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &t);
            textures.push_back(t);
        }
        device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &overlay);
        // The fixed seed gives the same layout in each process, which keeps times comparable
        // between runs of the program.
        std::mt19937 rng(7);
        std::uniform_int_distribution<UINT> length(1, 31), tex(0, kTextures - 1);
        for (UINT b = 0; b < kBlocks;) {
            // Lengths of 1 to 31 average 16. The minimum cuts the last run to the blocks left: at
            // b = 65530 a length of 20 becomes 6, so blockTexture ends with exactly kBlocks
            // entries.
            const UINT n = std::min(length(rng), kBlocks - b), t = tex(rng);
            runs.emplace_back(b, n);
            for (UINT i = 0; i < n; ++i) blockTexture.push_back(t);
            b += n;
        }
        D3DXMATRIX proj, view;
        // A view straight down that fills the target. With the remaining elements zero, the view
        // turns (x, y, z) into (x - 128, z - 128, y + 10) and the projection divides the first two
        // by 128: corner (0, 0, 0) lands at (-1, -1) and (256, 0, 256) at (1, 1). On 256 x 256
        // pixels that is about one pixel a block.
        proj._11 = 1.0f / 128; proj._22 = 1.0f / 128; proj._33 = 0.001f; proj._44 = 1;
        view._11 = 1; view._23 = 1; view._32 = 1; view._44 = 1; view._41 = -128; view._42 = -128; view._43 = 10;
        device->SetTransform(D3DTS_PROJECTION, &proj);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Stage 0 takes the block's texture, stage 1 blends the overlay over it by the overlay's
        // alpha using the second coordinate pair, and stage 2 multiplies the result by the vertex
        // colour.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
        device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_CURRENT);
        device->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetVertexShader(0x252);
        device->SetStreamSource(0, vb, sizeof(TerrainVertex));
        return true;
    }
    // The stream is unbound first and the device goes last, after the resources made from it.
    ~Terrain() {
        if (!device) return;
        device->SetStreamSource(0, nullptr, 0);
        for (auto* t : textures) t->Release();
        if (overlay) overlay->Release();
        if (vb) vb->Release();
        device->Release();
    }
};

// The result of Make() is not passed on, so a caller has to check device itself. The object lives
// until main() deletes it, and no benchmark may run after that.
Terrain& SharedTerrain() {
    static Terrain* terrain = [] {
        auto* t = new Terrain;
        t->Make();
        return t;
    }();
    return *terrain;
}

void BM_TerrainFrame(benchmark::State& state) {
    Terrain& t = SharedTerrain();
    if (!t.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        t.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        t.device->BeginScene();
        // One draw a block, with both textures set again even when they have not changed, so the
        // time includes what the device does with repeated calls.
        for (UINT b = 0; b < kBlocks; ++b) {
            t.device->SetTexture(0, t.textures[t.blockTexture[b]]);
            t.device->SetTexture(1, t.overlay);
            t.device->DrawPrimitive(D3DPT_TRIANGLELIST, b * 6, 2);
        }
        t.device->EndScene();
        // Waits for the queued work, so that the iteration's time covers the drawing as well as
        // the submission.
        t.device->Finish();
    }
}

void BM_TerrainFrameIdeal(benchmark::State& state) {
    Terrain& t = SharedTerrain();
    if (!t.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        t.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        t.device->BeginScene();
        // Draws the same triangles in the same order as BM_TerrainFrame. A run of 5 blocks from
        // block 10 starts at vertex 60 and draws 10 triangles.
        for (const auto& [first, count] : t.runs) {
            t.device->SetTexture(0, t.textures[t.blockTexture[first]]);
            t.device->SetTexture(1, t.overlay);
            t.device->DrawPrimitive(D3DPT_TRIANGLELIST, first * 6, 2 * count);
        }
        t.device->EndScene();
        t.device->Finish();
    }
}

void BM_DynamicBufferFrame(benchmark::State& state) {
    Terrain& t = SharedTerrain();
    if (!t.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GLDevice* d = t.device;
    // Has to match the format passed to CreateVertexBuffer() and SetVertexShader(): position,
    // colour, one coordinate pair.
    struct P {
        float x, y, z;
        D3DCOLOR c;
        float u, v;
    };
    IDirect3DVertexBuffer8* vb = nullptr;
    d->CreateVertexBuffer(6000 * sizeof(P), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                          D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_DEFAULT, &vb);
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Stage 1 would otherwise still blend the terrain's overlay into these draws, using a second
    // coordinate pair that P lacks.
    d->SetTexture(1, nullptr);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    float phase = 0;
    for (auto _ : state) {
        d->BeginScene();
        for (int draw = 0; draw < 50; ++draw) {
            BYTE* data = nullptr;
            // The discarding lock gives up the old contents, so the driver can hand out fresh
            // memory instead of waiting for earlier draws that still read the buffer. All 6000
            // vertices must therefore be written again.
            vb->Lock(0, 0, &data, D3DLOCK_DISCARD);
            auto* p = reinterpret_cast<P*>(data);
            for (UINT i = 0; i < 6000; ++i)
                p[i] = P{float(i % 250) + phase, float(i / 250), 1.0f, 0x80FFFFFF, float(i & 1), float((i >> 1) & 1)};
            vb->Unlock();
            d->SetStreamSource(0, vb, sizeof(P));
            d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2000);
            // Shifts the next refill slightly, so that successive refills carry different data.
            phase += 0.01f;
        }
        d->EndScene();
        d->Finish();
    }
    // Points the stream back at the terrain buffer before vb is released below, and restores the
    // format and stage 1 operation the terrain draws rely on. The stage 1 texture may stay null,
    // since those draws set it themselves.
    d->SetStreamSource(0, t.vb, sizeof(TerrainVertex));
    d->SetVertexShader(0x252);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    vb->Release();
}

// The device's cost a draw, without pixels (every triangle lies behind the
// camera): 4096 two-triangle draws from the terrain buffer, each with its
// own pair of textures (as the terrain draws blocks), and 200 draws that
// each refill a small buffer and move the world transform (as MD2 models
// draw).
void BM_TextureChangeDraws(benchmark::State& state) {
    Terrain& t = SharedTerrain();
    if (!t.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    D3DXMATRIX behind;
    behind._11 = behind._22 = behind._33 = behind._44 = 1;
    // The view from Make() turns world z into screen y, so this shift moves the blocks far off the
    // target: z = 0 ends at (0 - 1000 - 128) / 128, about -8.8, where the visible range stops at
    // -1. No pixel is filled.
    behind._43 = -1000;
    t.device->SetTransform(D3DTS_WORLD, &behind);
    for (auto _ : state) {
        t.device->BeginScene();
        for (UINT b = 0; b < 4096; ++b) {
            t.device->SetTexture(0, t.textures[b % kTextures]);
            // Both stages change with each draw, so neighbouring draws cannot be joined: block 0
            // uses textures 0 and 1, block 1 uses texture 1 and the overlay, block 2 uses textures
            // 2 and 3.
            t.device->SetTexture(1, b % 2 ? t.overlay : t.textures[(b + 1) % kTextures]);
            t.device->DrawPrimitive(D3DPT_TRIANGLELIST, b * 6, 2);
        }
        t.device->EndScene();
        t.device->Finish();
    }
    // The terrain frames do not set the world transform, so it has to go back to identity here.
    D3DXMATRIX identity;
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    t.device->SetTransform(D3DTS_WORLD, &identity);
}

void BM_RefilledBufferDraws(benchmark::State& state) {
    Terrain& t = SharedTerrain();
    if (!t.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GLDevice* d = t.device;
    // 168 triangles. At 20 bytes a vertex each refill locks 10080 bytes, a small part of the
    // 100000 byte buffer.
    constexpr UINT kVertices = 504;
    struct V {
        float x, y, z, u, v;
    };
    IDirect3DVertexBuffer8* vb = nullptr;
    d->CreateVertexBuffer(100000, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_SYSTEMMEM, &vb);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    light.Direction = D3DVECTOR(0.3f, -1, 0.2f);
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);
    d->SetTexture(1, nullptr);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    for (auto _ : state) {
        d->BeginScene();
        for (int draw = 0; draw < 200; ++draw) {
            BYTE* data = nullptr;
            // No discard flag here, unlike in BM_DynamicBufferFrame: the same range is rewritten
            // in place for each draw.
            vb->Lock(0, kVertices * sizeof(V), &data, 0);
            auto* p = reinterpret_cast<V*>(data);
            for (UINT i = 0; i < kVertices; ++i) p[i] = V{float(i % 7), float(i % 5), float(i % 3), 0, 0};
            vb->Unlock();
            D3DXMATRIX world;
            world._11 = world._22 = world._33 = world._44 = 1;
            // A different x for each draw, so no two draws in a frame share a world transform; the
            // shift in z keeps them off the target.
            world._41 = float(draw);
            world._43 = -1000;
            d->SetTransform(D3DTS_WORLD, &world);
            d->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
            d->SetStreamSource(0, vb, sizeof(V));
            d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kVertices / 3);
        }
        d->EndScene();
        d->Finish();
    }
    d->SetStreamSource(0, t.vb, sizeof(TerrainVertex));
    d->SetVertexShader(0x252);
    // Lighting and light 0 stay off from here on, so benchmarks that run later on this device
    // start unlit.
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->LightEnable(0, FALSE);
    D3DXMATRIX identity;
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    vb->Release();
}

// Present of an 800 x 600 back buffer: to a window of the same size (the
// picture copied as it is) and letterboxed into a smaller rectangle (scaled).
void PresentFrames(benchmark::State& state, const RECT* dest) {
    // A device made for this call alone and released at its end, so nothing is shared with the
    // terrain benchmarks.
    GLDevice* d = GLDevice::CreateOffscreen(800, 600);
    if (!d) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
        // A null dest means the whole target. The loop has no Finish(), unlike the drawing
        // benchmarks.
        d->Present(nullptr, dest, nullptr, nullptr);
    }
    d->Release();
}

void BM_PresentSameSize(benchmark::State& state) { PresentFrames(state, nullptr); }

void BM_PresentLetterboxed(benchmark::State& state) {
    // 600 x 450 pixels, three quarters of the back buffer in both directions, so the 4:3 shape is
    // kept.
    RECT dest;
    dest.left = 100;
    dest.top = 75;
    dest.right = 700;
    dest.bottom = 525;
    PresentFrames(state, &dest);
}

// They run in the order registered here, which is also the order in which state on the shared
// device is handed on. The times in main() are printed as milliseconds, so the units must stay the
// same.
BENCHMARK(BM_TextureChangeDraws)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RefilledBufferDraws)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PresentSameSize)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PresentLetterboxed)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TerrainFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TerrainFrameIdeal)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DynamicBufferFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Console output plus the times kept for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            // MinTime() adds a suffix to the name, as in "BM_TerrainFrame/min_time:2.000". Cutting
            // at the slash gives the plain name main() looks up; a name without a slash stays
            // whole, and a later run of the same name replaces the earlier time.
            name = name.substr(0, name.find('/'));
            times[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a filter has no entry, and operator[] then yields 0, so the checks
    // below skip its line and avoid dividing by zero.
    const double real = reporter.times["BM_TerrainFrame"], ideal = reporter.times["BM_TerrainFrameIdeal"];
    if (real > 0 && ideal > 0)
        std::printf("terrain frame: %.3f ms, ideal %.3f ms, ratio %.2f (target at most 1.50: %s)\n", real, ideal,
                    real / ideal, real / ideal <= 1.5 ? "met" : "NOT met");
    const double dyn = reporter.times["BM_DynamicBufferFrame"];
    if (dyn > 0) std::printf("dynamic buffer frame (50 discarding refills of 6000 vertices): %.3f ms\n", dyn);
    // Has to come after the last benchmark, because SharedTerrain() would keep returning the
    // deleted object.
    delete &SharedTerrain();
    benchmark::Shutdown();
    return 0;
}
