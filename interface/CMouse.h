// The mouse pointer: a picture (name "Mouse", layer 100) that follows the
// mouse's movement on the screen and turns a left click into a pick along
// the ray from the camera through the pointer. 3D things under it report a
// hit ("Clicked thing." is logged for the nearest), clickable pictures
// under it get their clicked flag.
#pragma once

#include "interface/CPic.h"

class CMouse : public CPic {
public:
    static constexpr int kLayer = 100;

    CMouse();

    // At every pause level: clamps the position to the screen, moves it by
    // this tick's mouse movement, picks on a left click, then thinks as a
    // picture (which skips its own work while paused).
    void Think() override;

    // The nearest 3D thing under the screen point (null for none); every
    // clickable picture under it gets its clicked flag.
    CThing* PickAt(float x, float y) const;
};
