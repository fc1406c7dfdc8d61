// The frame benchmark's application: the engine's frame around a scene built
// from the engine's own things in the scene list (zone and terrain, MD2
// figures, particle emitters, the weather's sky box, light and fog, the
// frame-rate line), advanced by a fixed step of scene time a frame and drawn
// as the game draws it.
#pragma once

#include <memory>

#include "bench/frame/FrameSceneData.h"
#include "core/CD3DApplication.h"

class CZone;

namespace framebench {

class FrameBenchApp : public CD3DApplication {
public:
    // The scene of the counts, read from the working folder (written by
    // WriteSceneFolder), advanced by stepSeconds each frame.
    FrameBenchApp(const SceneCounts& counts, float stepSeconds);
    ~FrameBenchApp() override;

    HRESULT OneTimeSceneInit() override;
    HRESULT InitDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT FrameMove() override;
    HRESULT Render() override;
    HRESULT InvalidateDeviceObjects() override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT FinalCleanup() override;

    // One frame as the message loop runs it: the window's waiting messages,
    // then the frame (move, draw, present). False once the window closed.
    bool RunFrame();

private:
    void AddCamera();
    void AddFigures();
    void AddEmitters();

    SceneCounts m_counts;
    float m_step;
    std::unique_ptr<CZone> m_zone;
    bool m_closed = false;
};

}  // namespace framebench
