// Script functions for the weather: creating the weather thing and making
// it load, fade toward or flash a weather file.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void CreateEntWeather(CScriptPassVars* block);
void EntWeatherLoad(CScriptPassVars* block);
void EntWeatherFade(CScriptPassVars* block);
void EntWeatherFlash(CScriptPassVars* block);

}  // namespace scriptlib
