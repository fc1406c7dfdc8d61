// Scene services of entities: the positioned one-shot sound (bounces) and
// killing every particle emitter. The sound side is connected by the sound
// manager through one factory; without it no sound is made.
#pragma once

#include "platform/D3DXMath.h"

class CThing;
class CThingList;

// Creates a positioned sound thing in the list at the position, plays the
// file count times and answers its sound handle (0 when nothing was made).
using PositionalSoundFactory = int (*)(void* context, CThingList& list, const D3DXVECTOR3& position,
                                       const char* file, int count);

// Installs the factory (null removes it).
void SetPositionalSoundFactory(PositionalSoundFactory factory, void* context);

// The handle of the sound made, or 0 without a sound manager (factory),
// without a scene list, without a file, or while the scene list is being
// torn down (logged: nothing may join a list that is deleting itself).
int PlaySoundAtPosition(const D3DXVECTOR3& position, const char* file, int count);

// Unless the list is deleting all its things: every particle emitter stops
// following and gets its kill flag. Null does nothing.
void KillAllParticleEmitters(CThingList* list);

// Adds a thing made by a script or a destructor to the list; while the list
// is being torn down the thing is refused and deleted at once (logged) and
// the answer is -1. Otherwise CThingList::AddThing's answer.
int AddSceneThing(CThingList& list, CThing* thing);
