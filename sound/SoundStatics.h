// The static sound manager of the run. The program calls
// ProvideSoundStatic() before StartEngineStatics(); the engine statics then
// build the manager in its slot (7) and tear it down at shut-down (the
// manager's destructor kills it when it is still running). The one-time
// set-up starts and publishes it.
#pragma once

namespace vrn {
class SoundManagerDX;
}

void ProvideSoundStatic();
// The manager; null before it is built and after it is torn down.
vrn::SoundManagerDX* GetStaticSoundManager();
