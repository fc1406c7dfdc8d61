// Weather functions for scripts.
#include "scriptlib/WeatherFunctions.h"

#include <string>

#include "effects/CWeather.h"
#include "scriptlib/NativeSupport.h"

namespace scriptlib {
namespace {

// Creates weather things for scripts and passes load, fade and flash requests on to them.
// CreateEntWeather answers an id, which the script hands back as the first argument of the other
// functions; this lookup turns it into a CWeather or null. On null they do nothing.
CWeather* FindWeather(const CScriptPassVars* block, const char* badIdFormat, const char* function) {
    return FindKind<CWeather>(block, 0, badIdFormat, function, "weather thing");
}

}  // namespace

void CreateEntWeather(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string name;
    if (!ReadText(block, 0, "CreateEntWeather", &name)) return;
    auto* weather = new CWeather();
    // A negative id means the thing was not added; the pointer isn't used after that and the
    // script gets no result.
    const int id = AddCreatedThing(weather, nullptr, false);
    if (id < 0) return;
    // A refused name doesn't undo the creation: the script still receives the id.
    if (!RefuseLongName(name)) {
        weather->SetName(name.c_str());
        weather->Clear();
    }
    SetIntResult(block, id);
}

void EntWeatherLoad(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CWeather* weather = FindWeather(block, "EntWeatherLoadr> first parm %d is invalid.", "EntWeatherLoad");
    std::string file;
    // The lookup comes first, so the path isn't read when the thing is missing.
    if (weather == nullptr || !ReadPath(block, 1, "EntWeatherLoad", &file)) return;
    weather->Load(file.c_str());
}

void EntWeatherFade(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CWeather* weather = FindWeather(block, "EntWeatherFade> Int %d is invalid.", "EntWeatherFade");
    std::string file;
    if (weather == nullptr || !ReadPath(block, 1, "EntWeatherFade", &file)) return;
    weather->FadeTo(file.c_str(), ReadInt(block, 2), ReadFloat(block, 3));
}

void EntWeatherFlash(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CWeather* weather = FindWeather(block, "EntWeatherFlash> Int %d is invalid.", "EntWeatherFlash");
    if (weather != nullptr) weather->Flash(ReadInt(block, 1));
}

}  // namespace scriptlib
