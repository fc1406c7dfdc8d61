// A meter: a picture that shows a value between 0 and 1 as a bar (its
// sprite cut to that fraction of its width, in style 1) and as a
// percentage in its fast font, eases the shown value toward a target value
// once per drawn frame, and fires its trigger on a logic tick when the
// shown value crosses the threshold (type 0 from below, 1 from above),
// running a function of an entity. Type 5 like every picture.
#pragma once

#include "interface/CPic.h"

class CPicMeter : public CPic {
public:
    static constexpr float kRate = 2.8f;

    CPicMeter() = default;

    // The cut mode of the sprite draw: 1 cuts to the shown fraction, any
    // other value draws the sprite whole.
    void SetStyle(int style) { m_style = style; }
    int GetStyle() const { return m_style; }
    // Shown and target value at once (no easing, no clamping).
    void SetValue(float value) { m_shown = m_target = value; }
    // Target += delta, then clamped to 0..1.
    void ModValue(float delta);
    float GetTarget() const { return m_target; }
    void SetTarget(float value) { m_target = value; }
    float GetShown() const { return m_shown; }

    // Eases, writes the percentage, draws it and the bar (whose fraction is
    // the shown value clamped to 0..1; the stored value keeps its own).
    void Render() override;
    // The trigger, then the picture's own think; nothing while paused.
    void Think() override;

    // One frame's easing step: toward the target by 0.00028 without passing
    // it, then 2.8 per cent of the remaining distance.
    void Ease();
    // " 05", " 50", "100": the percentage as the meter writes it.
    void UpdatePercentText();

private:
    int m_style = 1;
    float m_target = 1.0f;
    float m_shown = 0.0f;
};
