// The 3ds mesh kind: it exists so the type can be requested, and does nothing.
#pragma once

#include "resources/CResource.h"

class CResource3DS : public CResource {};
