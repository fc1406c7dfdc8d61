// The weather thing: applying a record, fading and flashing.
#include "effects/CWeather.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/InitLight.h"
#include "core/MathHelpers.h"
#include "core/Random.h"
#include "effects/CSkyBox.h"
#include "effects/CVisualSky.h"
#include "effects/ParticleValueReaders.h"
#include "platform/D3D8Interfaces.h"
#include "world/CEntSound.h"

namespace {

// Here a missing list counts as tearing down, since there is then no list to find the sky things
// in.
bool ListTearingDown() { return g_engine.thingList == nullptr || g_engine.thingList->IsBusy(); }

// The weather keeps ids instead of pointers, so a sky thing deleted by the list is simply not
// found. One already marked for killing counts as gone, and a thing of another type gives null.
template <class T>
T* FindLiving(int id) {
    if (id <= 0 || g_engine.thingList == nullptr) return nullptr;
    CThing* thing = g_engine.thingList->FindById(id);
    return thing != nullptr && !thing->IsKilled() ? dynamic_cast<T*>(thing) : nullptr;
}

void KillById(int id) {
    if (id <= 0 || g_engine.thingList == nullptr) return;
    if (CThing* thing = g_engine.thingList->FindById(id)) thing->SetKill();
}

// Adds a new thing made by the weather; its id, or 0 when the list refused it.
int AddSkyThing(CThing* thing) {
    // Without a list nothing would own the thing, so it is deleted here. After a 0 the caller must
    // not use its pointer again.
    if (g_engine.thingList == nullptr) {
        delete thing;
        return 0;
    }
    const int id = AddSceneThing(*g_engine.thingList, thing);
    return id > 0 ? id : 0;
}

// Opaque, with red in the high colour byte: (1, 0.5, 0) gives 0xFFFF7F00, as 127.5 is cut to 127.
D3DCOLOR WeatherColour(const float rgb[3]) {
    return (0xFFu << 24) | (WeatherChannelByte(rgb[0]) << 16) | (WeatherChannelByte(rgb[1]) << 8) |
           WeatherChannelByte(rgb[2]);
}

}  // namespace

uint32_t WeatherChannelByte(float c) {
    // Values outside 0..1 wrap instead of stopping at the ends: -0.1 becomes -25, whose low byte
    // is 231.
    const int32_t whole = ClampedTruncate(c * 255.0f, INT32_MIN, INT32_MAX);
    return std::isnan(c) ? 0u : static_cast<uint32_t>(whole) & 0xFFu;
}

CWeather::CWeather() {
    m_current.Clear();
    m_target.Clear();
    SetName("Weather");
    g_engine.weather = this;
}

CWeather::~CWeather() {
    if (!ListTearingDown()) KillSky();
    // A weather made later may have taken the place, and it must stay published.
    if (g_engine.weather == this) g_engine.weather = nullptr;
}

void CWeather::Think() {
    // The fade step goes first, so in the tick when the time runs out the exact target is what
    // remains in force.
    UpdateFade();
    CheckTimer();
}

CSkyBox* CWeather::FindSkyBox() const { return FindLiving<CSkyBox>(m_skyBoxId); }

CVisualSky* CWeather::FindSkyDome() const { return FindLiving<CVisualSky>(m_skyDomeId); }

void CWeather::KillSky() {
    KillById(m_skyBoxId);
    KillById(m_skyDomeId);
    m_skyBoxId = m_skyDomeId = 0;
}

void CWeather::Clear() {
    // The current record and a pending switch are kept; the zeroed ids make the next ApplyData
    // build whatever sky its record names.
    KillSky();
    ApplyLighting();
}

bool CWeather::Load(const char* path) {
    WeatherData record;
    if (!WeatherData::Load(record, path)) return false;
    ApplyData(record);
    return true;
}

bool CWeather::FadeTo(const char* path, int milliseconds, float speed) {
    WeatherData record;
    if (!WeatherData::Load(record, path)) return false;
    m_target = record;
    StartTimer(milliseconds);
    m_fading = true;
    m_fadeSpeed = speed;
    return true;
}

void CWeather::Flash(int milliseconds) {
    // While a switch is pending, the target already holds the weather to end in. Saving again
    // during a second flash would store the bright ambient of the first one and make it permanent.
    if (!m_pending) SaveAsTarget();
    for (float& channel : m_current.ambient) channel = RandomFloatRange(0.9f, 1.0f);
    ApplyLighting();
    StartTimer(milliseconds);
}

void CWeather::StartTimer(int milliseconds) {
    m_pending = true;
    m_timer.SetInterval(milliseconds);
}

void CWeather::CheckTimer() {
    if (!m_pending || !m_timer.IsReady()) return;
    const WeatherData target = m_target;
    m_pending = false;
    m_fading = false;
    ApplyData(target);
}

void CWeather::UpdateFade() {
    if (!m_fading) return;
    const float step = kStep * m_fadeSpeed;
    // The share is taken of the distance still left, so the fade slows as it nears the target and
    // the timer closes the rest. At speed 1 a tick covers 1%, and after 100 ticks about 37% of the
    // distance remains. A speed of 0 or below moves nothing; 100 or more arrives in one tick.
    const float t = step > 0 ? std::min(step, 1.0f) : 0.0f;
    WeatherData& c = m_current;
    const WeatherData& g = m_target;
    c.fogStart = Lerp(c.fogStart, g.fogStart, t);
    c.fogEnd = Lerp(c.fogEnd, g.fogEnd, t);
    for (int i = 0; i < 3; ++i) {
        c.fogColor[i] = Lerp(c.fogColor[i], g.fogColor[i], t);
        c.ambient[i] = Lerp(c.ambient[i], g.ambient[i], t);
        c.diffuse[i] = Lerp(c.diffuse[i], g.diffuse[i], t);
        c.lightDirection[i] = Lerp(c.lightDirection[i], g.lightDirection[i], t);
    }
    ApplyLighting();
}

void CWeather::ApplyData(const WeatherData& record) {
    bool facesChanged = false;
    for (int k = 0; k < WeatherData::kFaceCount; ++k) {
        // The names must be compared before the record is copied over the current one, after which
        // they would be equal.
        if (std::strcmp(record.faces[k], m_current.faces[k]) != 0) facesChanged = true;
    }
    if (&record != &m_current) m_current = record;
    ApplySkyBox(facesChanged);
    ApplySkyDome();
    if (!g_engine.engineRunning) return;
    if (CVisualSky* dome = FindSkyDome()) dome->InitDeviceObjects();
    ApplyLighting();
}

void CWeather::ApplySkyBox(bool facesChanged) {
    CSkyBox* box = FindSkyBox();
    const auto& f = m_current.faces;
    // The name in slot 0, the top face, decides whether there is a box at all; the other five
    // names are not looked at.
    if (f[0][0] == '\0') {
        if (box != nullptr) box->SetKill();
        m_skyBoxId = 0;
        return;
    }
    if (box == nullptr) {
        box = new CSkyBox();
        m_skyBoxId = AddSkyThing(box);
        if (m_skyBoxId == 0) return;
        // A new box has no textures, so it needs them even when the names equal those of the
        // record before.
        facesChanged = true;
    }
    // The record's faces are indexed by face slot, while SetTextures takes the z faces with minus
    // first, hence 5 before 4.
    if (facesChanged) box->SetTextures(f[2], f[3], f[5], f[4], f[0], f[1]);
    box->size = m_current.skyBoxSize;
}

void CWeather::ApplySkyDome() {
    CVisualSky* dome = FindSkyDome();
    if (m_current.domeTexture[0] == '\0') {
        if (dome != nullptr) dome->SetKill();
        m_skyDomeId = 0;
        return;
    }
    if (dome == nullptr) {
        dome = new CVisualSky();
        m_skyDomeId = AddSkyThing(dome);
        if (m_skyDomeId == 0) return;
        dome->Setup(m_current.domeTexture);
    }
    const float* s = m_current.domeScale;
    // Scale, lighting flag and height are set on an existing dome too; the world matrix is rebuilt
    // after the scale it depends on.
    dome->SetScale(s[0], s[1], s[2]);
    dome->UpdateWorldMatrix();
    dome->unlit = m_current.domeUnlit != 0;
    dome->SetDrawOffset(0, m_current.domeHeight, 0);
}

void CWeather::ApplyLighting() {
    const WeatherData& r = m_current;
    D3DXVECTOR3 direction(r.lightDirection[0], r.lightDirection[1], r.lightDirection[2]);
    if (direction == D3DXVECTOR3(0, 0, 0)) direction = D3DXVECTOR3(0, -1, 0);
    InitLight(&m_light, D3DLIGHT_DIRECTIONAL, direction.x, direction.y, direction.z);
    m_light.Diffuse = {r.diffuse[0], r.diffuse[1], r.diffuse[2], 1.0f};
    m_light.Specular = {1, 1, 1, 1};
    m_light.Ambient.a = 0;
    m_light.Attenuation0 = 1.0f;
    IDirect3DDevice8* d = g_engine.device;
    // The light is filled in before this test, so Light() is current even without a device, and
    // RestoreDeviceObjects can send it later.
    if (d == nullptr) return;
    d->SetLight(0, &m_light);
    d->LightEnable(0, 1);
    d->SetRenderState(D3DRS_LIGHTING, 1);
    d->SetRenderState(D3DRS_AMBIENT, WeatherColour(r.ambient));
    // Only an end of exactly 0 means no fog. A fade from 0 toward 500 at speed 1 gives 5 after its
    // first tick, which already turns the fog on.
    if (r.fogEnd != 0) {
        SetFog(WeatherColour(r.fogColor), D3DFOG_LINEAR, r.fogStart, r.fogEnd);
    } else {
        d->SetRenderState(D3DRS_FOGENABLE, 0);
    }
}
