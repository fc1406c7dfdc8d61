// Meters.
#include "interface/CPicMeter.h"

#include <algorithm>
#include <cstdio>

#include "core/MathHelpers.h"

// Keeps a target and a shown value apart: drawing eases the shown one, and thinking tests that
// one, so the trigger waits for the bar to arrive.
void CPicMeter::ModValue(float delta) { m_target = std::clamp(m_target + delta, 0.0f, 1.0f); }

void CPicMeter::Ease() {
    // The fixed step lets the value actually reach the target, which the proportional part alone
    // would only approach. From 0 toward 1, one frame gives about 0.0283.
    StepToward(m_shown, m_target, 0.01f * 0.01f * kRate);
    m_shown = Lerp(m_shown, m_target, 0.01f * kRate);
}

void CPicMeter::UpdatePercentText() {
    const char* prefix = m_shown < 1.0f ? " " : "";
    const int percent = static_cast<int>(m_shown * 100.0f);
    char text[kTextSize];
    std::snprintf(text, sizeof text, m_shown < 0.1f ? "%s0%d" : "%s%d", prefix, percent);
    StoreText(text);
}

void CPicMeter::Render() {
    if (noDraw || IsKilled()) return;
    Ease();
    if (GetTextFont() >= 0) {
        UpdatePercentText();
        DrawText(GetText());
    }
    DrawSprite(m_style, std::clamp(m_shown, 0.0f, 1.0f));
}

void CPicMeter::Think() {
    if (IsPaused()) return;
    if (TriggerArmed() && TriggerFiresAt(m_shown)) FireTrigger("CPicMeter");
    CPic::Think();
}
