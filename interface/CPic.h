// A picture: a sprite drawn in screen pixels at its position, with a short
// text in a fast font drawn there first. On top of that a picture can be a
// button (a normal and a clicked look, a click sound, "ONCLICK" 300 ms after
// a click), a counter (a timer stepping a value at an interval, shown as a
// whole number or as minutes and seconds, releasing a waiting script and
// firing a trigger that runs a function of an entity) and a scripted thing
// (its own script with "ONCREATE", "MAIN" and "ONCLICK"). Every interface
// element is built from pictures. Sort level = layer + 200000.
//
// Pause levels: a picture whose level is below the global one does not
// think and takes no clicks; it obeys the kill message only while its level
// is at or below the global one and it does not ignore kills.
#pragma once

#include <cstdint>

#include "core/CTickTimer.h"
#include "resources/CVisualMulti.h"

class CScript;

class CPic : public CVisualMulti {
public:
    static constexpr int kLayerBase = 200000;
    static constexpr int kTextSize = 256;       // texts hold at most 255 characters
    static constexpr int kFileSize = 256;
    static constexpr int kFunctionSize = 32;    // trigger function names: at most 31
    static constexpr int kClickShowMs = 300;
    static constexpr uint32_t kDefaultTextColour = 0xFFFFFF00u;  // opaque yellow

    enum TimerMode { kTimerOff = 0, kTimerWhole = 1, kTimerMinutes = 2 };
    enum TriggerType { kTriggerRising = 0, kTriggerFalling = 1 };

    // Type 5, name "CPic", layer -1, the 2D world matrix built.
    CPic();
    // Gives the button textures back and deletes the own script.
    ~CPic() override;

    void Think() override;
    void Render() override;
    void HandleMessage(const ThingMessage& message, void* parameter) override;

    void SetLayer(int layer);
    int GetLayer() const { return GetSortLevel() - kLayerBase; }
    // 0 hides the picture; any other resource id is shown (and unhides it).
    void ShowTexture(int resourceId);
    // Makes the picture a button with both looks, named after its id
    // ("BUTTON%dclick", "BUTTON%dnorm"), so it must be in the scene list
    // first (refused with a message otherwise). An empty normal file hides
    // the button except while its clicked look shows.
    bool SetButton(const char* normalFile, const char* clickFile);
    void SetClickSound(const char* file);
    // The text (cut to 255 characters) in the fast font; stops the timer.
    void SetFastText(int font, const char* text);
    // Value, step, mode and interval; the text is written once and the step
    // timer restarts. Give the text's font first (SetFastText stops timers).
    void SetTimer(int mode, float start, float step, int intervalMs);
    void SetTime(float value);
    float GetTime() const { return m_value; }
    // The script (an index of the script engine, -1 none) is resumed each
    // time a step makes the value exactly equal to the value given.
    void WaitForTimer(int scriptIndex, float value);
    // Arms the trigger (function name cut to 31 characters).
    void SetTrigger(int type, float threshold, int entityId, const char* function);
    // A script of its own whose "i_my_id" is the picture's id; the index,
    // or -1 (no script) when the file does not load.
    int LoadScript(const char* file);
    void UpdateTimerText();
    // Sets the clicked flag when the point of the query's caller data (two
    // floats x, y) lies on the sprite; answers whether it did.
    bool HitTest(const RayPickQuery& query);

    bool IsClicked() const { return m_clicked; }
    // Setting the clicked flag also leaves a click for the picture's holder.
    void SetClicked(bool clicked) {
        m_clicked = clicked;
        m_unclaimedClick = m_unclaimedClick || clicked;
    }
    // For a holder (a text box with its icons): true once for each click
    // since the last call, whether or not the picture's own think has
    // cleared its clicked flag meanwhile, so a click reaches the holder
    // whatever the picture's layer.
    bool TakeClick() {
        const bool clicked = m_unclaimedClick;
        m_unclaimedClick = false;
        return clicked;
    }
    bool IsButton() const { return m_button; }
    bool IsClickPending() const { return m_clickPending; }
    int GetClickTextureId() const { return m_clickTextureId; }
    int GetNormalTextureId() const { return m_normalTextureId; }
    float GetClickOffsetX() const { return m_clickOffsetX; }
    float GetClickOffsetY() const { return m_clickOffsetY; }
    const char* GetClickSound() const { return m_clickSound; }
    const char* GetText() const { return m_text; }
    int GetTextFont() const { return m_textFont; }
    void SetTextColor(uint32_t argb) { m_textColour = argb; }
    uint32_t GetTextColor() const { return m_textColour; }
    int GetTimerMode() const { return m_timerMode; }
    int GetOwnScript() const { return m_ownScript; }
    int GetWaitingScript() const { return m_waitingScript; }
    int GetTriggerEntity() const { return m_triggerEntity; }
    int GetTriggerType() const { return m_triggerType; }
    float GetTriggerThreshold() const { return m_threshold; }
    const char* GetTriggerFunction() const { return m_triggerFunction; }

protected:
    bool TriggerArmed() const { return m_triggerEntity != -1; }
    void DisarmTrigger() { m_triggerEntity = -1; }
    // Disarms the trigger and runs its function in the entity's script; the
    // kind names the picture in the messages ("CPic", "CPicMeter", ...).
    void FireTrigger(const char* kind);
    // Whether a trigger of the picture's type fires at the value; an
    // unknown type logs "%s is using an unknown trigger type (%d)".
    bool TriggerFiresAt(float value) const;
    // The text in the fast font at the picture position (nothing without one).
    void DrawText(const char* text) const;
    // PreRender, the sprite as a screen quad with the cut, then Render.
    void DrawSprite(int cutMode, float fraction);
    // Copies into the text field, cut to it.
    void StoreText(const char* text);
    char* TextBuffer() { return m_text; }

private:
    void StepTimer();
    void StepButton();
    void ReleaseButtonTextures();
    // The own script while it exists (null otherwise).
    CScript* OwnScript() const;

    char m_normalFile[kFileSize] = {};
    char m_clickFile[kFileSize] = {};
    char m_clickSound[kFileSize] = {};
    CTickTimer m_clickTimer;
    bool m_button = false;
    int m_clickShowTime = kClickShowMs;
    bool m_clickPending = false;
    bool m_clicked = false;
    bool m_unclaimedClick = false;
    int m_clickTextureId = 0;
    int m_normalTextureId = 0;
    float m_clickOffsetX = 0, m_clickOffsetY = 0;
    int m_ownScript = -1;
    uint32_t m_ownSerial = 0;
    bool m_startPending = false;
    int m_textFont = -1;
    uint32_t m_textColour = kDefaultTextColour;
    char m_text[kTextSize] = {};
    int m_timerMode = kTimerOff;
    CTickTimer m_stepTimer;
    float m_step = 0;
    int m_interval = 0;
    float m_value = 0;
    int m_waitingScript = -1;
    uint32_t m_waitingSerial = 0;
    float m_waitValue = 0;
    float m_threshold = 0;
    int m_triggerEntity = -1;
    char m_triggerFunction[kFunctionSize] = {};
    int m_triggerType = kTriggerRising;
};
