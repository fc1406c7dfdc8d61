// Defaults of the zone header.
#include "world/ZoneRecords.h"

#include <cstring>

namespace world {

// Builds a header with plain strcpy, so each text must be shorter than its field, at most 49
// characters for title.
ZoneHeader MakeDefaultZoneHeader() {
    ZoneHeader h;
    std::strcpy(h.title, "A cool level?");
    std::strcpy(h.author, "Dana Q. Ferrow");
    std::strcpy(h.email, "dana@example.org");
    std::strcpy(h.description, "A new level.");
    h.effectiveGravity = 0.25f;
    return h;
}

}  // namespace world
