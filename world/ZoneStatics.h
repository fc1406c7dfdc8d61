// The static zone of the run. The program calls ProvideZoneStatic() before
// StartEngineStatics(); the engine statics then build the zone in its slot
// (5), publish it in the engine record, and tear it down at shut-down.
#pragma once

class CZone;

void ProvideZoneStatic();
// The zone; null before it is built and after it is torn down.
CZone* GetStaticZone();
