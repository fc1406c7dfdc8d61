// The weather thing: sets the scene's directional light, ambient colour,
// fog and sky (sky box and sky dome) from a weather record, loads weather
// files, fades light, ambient colour and fog toward another file (the sky
// switches when the fade ends) and makes lightning flashes of the ambient
// colour. It applies its lighting again after every device reset.
#pragma once

#include "core/CThing.h"
#include "core/CTickTimer.h"
#include "effects/WeatherData.h"
#include "platform/D3D8Types.h"

class CSkyBox;
class CVisualSky;

class CWeather : public CThing {
public:
    static constexpr float kStep = 0.01f;  // the logic tick

    // Cleared records, named "Weather", published as the current weather.
    CWeather();
    // Kills its sky box and dome (unless the scene list deletes all its
    // things) and stops being the current weather.
    ~CWeather() override;

    // The fade, then the timer.
    void Think() override;
    void RestoreDeviceObjects() override { ApplyLighting(); }

    // Kills the sky box and dome, then applies the current record's lighting.
    void Clear();
    // Loads the file and applies it at once; a pending timed switch stays.
    // False (nothing applied) when the file cannot be read.
    bool Load(const char* path);
    // Loads the file as the target and fades toward it at the speed until
    // the milliseconds have passed, when the target is applied. A file that
    // cannot be read changes nothing.
    bool FadeTo(const char* path, int milliseconds, float speed);
    // Keeps the weather in force (unless a switch is pending), sets the
    // ambient colour to a random bright grey and brings the kept weather
    // back after the milliseconds.
    void Flash(int milliseconds);

    void StartTimer(int milliseconds);
    void SaveAsTarget() { m_target = m_current; }
    // When the timer of a pending switch has run out: the target applied,
    // the pending and fading flags cleared.
    void CheckTimer();
    // While fading: light, ambient colour and fog move by the fade step
    // (0.01 s x speed, within 0..1) of their distance to the target.
    void UpdateFade();
    // Makes the record the current one and builds the sky it names (an
    // existing box takes new faces only when a face name changed; an
    // existing dome keeps its texture); with the engine running, applies
    // the lighting.
    void ApplyData(const WeatherData& record);
    // The light (a zero direction points down), the ambient colour and the
    // fog of the current record on the device.
    void ApplyLighting();

    const WeatherData& Current() const { return m_current; }
    const WeatherData& Target() const { return m_target; }
    bool IsPending() const { return m_pending; }
    bool IsFading() const { return m_fading; }
    float FadeSpeed() const { return m_fadeSpeed; }
    const D3DLIGHT8& Light() const { return m_light; }
    // Scene-list ids of the sky things it made (0: none).
    int SkyBoxId() const { return m_skyBoxId; }
    int SkyDomeId() const { return m_skyDomeId; }

private:
    CSkyBox* FindSkyBox() const;
    CVisualSky* FindSkyDome() const;
    void KillSky();
    void ApplySkyBox(bool facesChanged);
    void ApplySkyDome();

    int m_skyBoxId = 0;
    int m_skyDomeId = 0;
    D3DLIGHT8 m_light{};
    WeatherData m_current;
    bool m_pending = false;
    CTickTimer m_timer;
    WeatherData m_target;
    bool m_fading = false;
    float m_fadeSpeed = 0;
};

// A colour channel as Direct3D packs it: the integer part of c x 255
// (clamped to the int range; not a number gives 0), of which only the low
// 8 bits are kept, so 1.2 gives 50.
uint32_t WeatherChannelByte(float c);
