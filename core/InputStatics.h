// The static input manager and settings object. The program calls
// ProvideInputStatics() before StartEngineStatics(); the engine statics then
// build both in their slots (input manager 3, settings 6) and tear them down
// in reverse order at shut-down.
#pragma once

class CInput;
class CSettings;

// Registers the create and destroy steps of both singletons.
void ProvideInputStatics();

// The singletons; null before they are built and after they are torn down.
CInput* GetStaticInput();
CSettings* GetStaticSettings();
