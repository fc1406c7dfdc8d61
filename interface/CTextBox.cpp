// Text boxes: layout of their pictures, paging, drawing the page and
// answering the script that waits on them.
#include "interface/CTextBox.h"

#include <algorithm>
#include <cstdio>

#include "core/CInput.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/Uni.h"
#include "interface/CPic.h"
#include "interface/CThingFont.h"
#include "interface/InterfaceSound.h"
#include "resources/CResourceTex.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "world/CEntSound.h"

// Lays wrapped text out one page at a time on a texture and manages the pictures around it:
// background, text and the icons for down, up and OK. The pictures live in the scene list and are
// held here by id, so each use looks them up again and copes with one that has gone. Setters mark
// the page dirty, and the next Think redraws it, then handles page keys and icon clicks, and last
// resumes the waiting script on a confirmation. Redraw computes the line counts that paging
// depends on, so it has to run before the clicks are judged.
CTextBox::CTextBox() {
    SetType(kThingTextBox);
    SetSortLevel(kSortLevel);
    SetClickSound(kClickSound);
}

CTextBox::~CTextBox() {
    for (int id : {m_downIcon, m_upIcon, m_textPic, m_background, m_okIcon}) KillPic(id);
}

CPic* CTextBox::FindPic(int id) {
    // Ids of 0 or below stand for no picture, and a thing of another class under the id also ends
    // as null.
    CThing* thing = id > 0 && g_engine.thingList != nullptr ? g_engine.thingList->FindById(id) : nullptr;
    return dynamic_cast<CPic*>(thing);
}

void CTextBox::KillPic(int id) {
    if (CPic* pic = FindPic(id)) pic->SetKill();
}

CPic* CTextBox::NewPicture() {
    if (g_engine.thingList == nullptr) return nullptr;
    auto* pic = new CPic();
    if (AddSceneThing(*g_engine.thingList, pic) < 0) return nullptr;
    // The pictures take over the box's pause level at creation, so they accept clicks under the
    // same conditions as the box's level allows.
    pic->SetPauseLevel(GetPauseLevel());
    return pic;
}

void CTextBox::SetFont(int font) {
    m_font = font;
    m_dirty = true;
}

void CTextBox::SetLayer(int level) {
    m_level = level;
    UpdatePositions();
}

int CTextBox::InitTextArea(int textureWidth, int textureHeight, float textX, float textY, float areaWidth,
                           float areaHeight) {
    m_textX = textX, m_textY = textY, m_areaWidth = areaWidth, m_areaHeight = areaHeight;
    // The old picture goes first, and the id is reset so that a failure below leaves the box
    // without a text picture instead of with a stale id.
    KillPic(m_textPic);
    m_textPic = -1;
    CPic* pic = NewPicture();
    if (pic == nullptr) return -1;
    char name[32];
    std::snprintf(name, sizeof name, "TBTEXT%d", GetId());
    pic->SetSpriteEx(name, static_cast<float>(textureWidth), static_cast<float>(textureHeight), 0);
    m_textPic = pic->GetId();
    UpdatePositions();
    if (g_engine.engineRunning) pic->InitDeviceObjects();
    else LogErrorMessage("Shouldn't init a text box when the engine isn't running yet.. :/");
    // The new texture holds no page yet; the next Think draws it.
    m_dirty = true;
    return m_textPic;
}

int CTextBox::SetBackground(const char* file) {
    KillPic(m_background);
    m_background = -1;
    CPic* pic = NewPicture();
    if (pic == nullptr) return -1;
    pic->SetSprite(file, file);
    m_background = pic->GetId();
    UpdatePositions();
    if (g_engine.engineRunning) pic->InitDeviceObjects();
    return m_background;
}

int CTextBox::MakeIcon(float x, float y, const char* normalFile, const char* clickFile) {
    CPic* pic = NewPicture();
    if (pic == nullptr) return -1;
    // SetButton needs a valid id, which the picture has because NewPicture already put it into the
    // scene list.
    pic->SetButton(normalFile, clickFile);
    pic->clickFlag = true;
    // Layers stack upward from the box's level: at level 10 the background is on 10, the text on
    // 11 and the icons on 12.
    pic->SetLayer(m_level + 2);
    pic->SetScreenPosition(position.x + x, position.y + y);
    if (g_engine.engineRunning) pic->InitDeviceObjects();
    return pic->GetId();
}

int CTextBox::SetDownIcon(float x, float y, const char* normalFile, const char* clickFile) {
    KillPic(m_downIcon);
    m_downX = x, m_downY = y;
    m_downIcon = MakeIcon(x, y, normalFile, clickFile);
    UpdatePositions();
    return m_downIcon;
}

int CTextBox::SetUpIcon(float x, float y, const char* normalFile, const char* clickFile) {
    KillPic(m_upIcon);
    m_upX = x, m_upY = y;
    m_upIcon = MakeIcon(x, y, normalFile, clickFile);
    UpdatePositions();
    return m_upIcon;
}

int CTextBox::SetOkIcon(float x, float y, const char* normalFile, const char* clickFile) {
    KillPic(m_okIcon);
    m_okX = x, m_okY = y;
    m_okIcon = MakeIcon(x, y, normalFile, clickFile);
    if (CPic* ok = FindPic(m_okIcon)) {
        // The OK icon starts hidden and unclickable; SetWaitingScript reveals it once there is a
        // script to answer.
        ok->clickFlag = false;
        ok->noDraw = true;
    }
    UpdatePositions();
    return m_okIcon;
}

void CTextBox::SetPageKeys(int upKey, int downKey) {
    m_upKey = upKey;
    m_downKey = downKey;
}

void CTextBox::SetClickSound(const char* file) {
    std::snprintf(m_clickSound, sizeof m_clickSound, "%s", file != nullptr ? file : "");
}

void CTextBox::StoreWaitingScript(int scriptIndex) {
    CScriptEngine* engine = g_engine.scriptEngine;
    m_waitingScript = scriptIndex < 0 ? -1 : scriptIndex;
    // The serial ties the wait to this very script, so a later one under the same index is not
    // resumed by mistake.
    m_waitingSerial = engine != nullptr && m_waitingScript >= 0 ? engine->GetScriptSerial(m_waitingScript) : 0;
}

void CTextBox::SetWaitingScript(int scriptIndex) {
    StoreWaitingScript(scriptIndex);
    if (CPic* ok = FindPic(m_okIcon)) {
        ok->clickFlag = true;
        ok->noDraw = false;
    }
}

CScript* CTextBox::FindWaitingScript() const {
    CScriptEngine* engine = g_engine.scriptEngine;
    return engine != nullptr && m_waitingScript >= 0 ? engine->FindScript(m_waitingScript, m_waitingSerial) : nullptr;
}

void CTextBox::ResumeWaitingScript() const {
    PlayInterfaceSound(m_clickSound);
    if (CScript* script = FindWaitingScript()) script->Resume();
}

void CTextBox::Clear() {
    m_text.clear();
    m_dirty = true;
}

void CTextBox::AddText(const char16_t* text) {
    if (text != nullptr) m_text += text;
    m_dirty = true;
}

void CTextBox::AddNarrowText(const char* text) { AddText(ToWide(text != nullptr ? text : "").c_str()); }

void CTextBox::SetText(const char16_t* text) {
    Clear();
    AddText(text);
}

void CTextBox::PlaceIcon(int id, float offsetX, float offsetY, bool usable) const {
    CPic* icon = FindPic(id);
    if (icon == nullptr) return;
    icon->SetScreenPosition(position.x + offsetX, position.y + offsetY);
    // An unusable page icon is only recoloured and still takes clicks; Think collects and drops
    // those.
    icon->SetColor(static_cast<int>(usable ? kShownIconColour : kHiddenIconColour));
    icon->SetLayer(m_level + 2);
}

void CTextBox::PlaceTextAndBackground() const {
    if (CPic* text = FindPic(m_textPic)) {
        text->SetScreenPosition(position.x + m_textX, position.y + m_textY);
        text->SetLayer(m_level + 1);
    }
    if (CPic* background = FindPic(m_background)) {
        background->SetScreenPosition(position.x, position.y);
        background->SetLayer(m_level);
    }
}

// The OK icon moves with the box and stays on the icons' level, so a box
// raised to another layer keeps its OK icon above its background.
void CTextBox::UpdatePositions() {
    PlaceTextAndBackground();
    PlaceIcon(m_downIcon, m_downX, m_downY, CanPageDown());
    PlaceIcon(m_upIcon, m_upX, m_upY, CanPageUp());
    PlaceIcon(m_okIcon, m_okX, m_okY, true);
}

CTextBox::FontMeasure CTextBox::MeasureNow() const {
    // Without a font entry just the font number and width are filled in, and the other fields keep
    // their defaults.
    FontMeasure measure;
    measure.font = m_font;
    measure.width = static_cast<int>(m_areaWidth);
    const FontEntry* entry = g_engine.font != nullptr ? g_engine.font->GetFont(static_cast<unsigned>(m_font)) : nullptr;
    if (entry != nullptr) {
        measure.height = entry->GetLogFont().lfHeight;
        measure.lineHeight = entry->GetLineHeight();
        std::snprintf(measure.face, sizeof measure.face, "%s", entry->GetLogFont().lfFaceName);
    }
    return measure;
}

int CTextBox::LineHeight() const {
    return g_engine.font != nullptr ? g_engine.font->GetRealFontHeight(static_cast<unsigned>(m_font)) : 0;
}

void CTextBox::Redraw(bool scrollToEnd) {
    // The flag drops before the early return, so a box without a picture or fonts does not stay
    // dirty and retry each tick.
    m_dirty = false;
    RememberMeasure();
    CPic* pic = FindPic(m_textPic);
    CThingFont* fonts = g_engine.font;
    if (pic == nullptr || fonts == nullptr) return;
    CResourceTex* texture = pic->GetSpriteTexture();
    const unsigned font = static_cast<unsigned>(m_font);
    // The fonts are shared through the engine, so this box's pen settings are applied again before
    // it measures and draws.
    fonts->SetPenColor(font, m_penColour);
    fonts->SetPenOptions(font, m_penOptions);
    const int width = static_cast<int>(m_areaWidth);
    // Despite its name, the call's result is used as the number of lines the text takes at this
    // width.
    m_totalLines = m_text.empty() ? 0 : fonts->GetFontHeight(font, m_text.c_str(), width);
    const int lineHeight = LineHeight();
    // Only whole lines count: an area 100 high with lines of 18 shows 5. An unknown line height
    // gives 0.
    m_visibleLines = lineHeight > 0 ? static_cast<int>(m_areaHeight / static_cast<float>(lineHeight)) : 0;
    // Lines are numbered from 1: with 12 lines and 5 visible the first is 8, showing 8 to 12; a
    // text shorter than the page stays at 1.
    if (scrollToEnd) m_firstLine = std::max(1, m_totalLines - m_visibleLines + 1);
    if (texture != nullptr) {
        // Clearing also happens for an empty text, so the previous page disappears.
        texture->Clear(0);
        if (!m_text.empty()) {
            const int start = fonts->GetLineStart(font, m_text.c_str(), width, m_firstLine);
            // The start is held between 0 and the text's length, so the pointer passed on stays
            // inside the string or at its end.
            const size_t from = std::min(static_cast<size_t>(std::max(start, 0)), m_text.size());
            const RECT area{0, 0, width, static_cast<int32_t>(m_areaHeight)};
            texture->RenderText(m_font, area, m_text.c_str() + from);
        }
    }
    // Comes last so that the page icons are coloured by the paging state just computed.
    UpdatePositions();
}

void CTextBox::ClickOnKey(int key, int icon) const {
    CInput* input = g_engine.input;
    if (key == 0 || input == nullptr || !input->IsKeyHit(key)) return;
    // A key is turned into a click on the icon, so it takes the same path as the mouse, including
    // the button's look and sound, and Think collects it in the same tick.
    if (CPic* pic = FindPic(icon)) pic->SetClicked(true);
    else LogErrorMessage("Got a custom page move command, but no up/down icons exist to set.");
}

void CTextBox::ClickOnPageKeys() const {
    ClickOnKey(m_downKey, m_downIcon);
    ClickOnKey(m_upKey, m_upIcon);
}

bool CTextBox::TakeIconClick(int icon) {
    CPic* pic = FindPic(icon);
    return pic != nullptr && pic->TakeClick();
}

bool CTextBox::ConfirmKeyHit() {
    const CInput* input = g_engine.input;
    if (input == nullptr) return false;
    const bool alt = input->IsKeyDown(kLeftAltKey) || input->IsKeyDown(kRightAltKey);
    // Enter together with Alt does not confirm; right Ctrl does, whatever Alt is doing.
    return (input->IsKeyHit(kEnterKey) && !alt) || input->IsKeyHit(kRightCtrlKey);
}

// With an OK icon: the icon clicked, or a confirming key. A click is taken
// even when no script waits, so it cannot answer a later wait.
bool CTextBox::Confirmed() const {
    if (FindPic(m_okIcon) == nullptr) return false;
    // Taken into a variable first, because the || below would skip the call when a key confirms
    // and leave the click behind.
    const bool clicked = TakeIconClick(m_okIcon);
    return ConfirmKeyHit() || clicked;
}

void CTextBox::Think() {
    if (m_dirty || FontChanged()) Redraw(false);
    ClickOnPageKeys();
    // At least one line, so paging still moves when no visible lines could be worked out.
    const int step = std::max(m_visibleLines, 1);
    if (TakeIconClick(m_downIcon) && CanPageDown()) {
        m_firstLine += step;
        Redraw(false);
    }
    if (TakeIconClick(m_upIcon) && CanPageUp()) {
        m_firstLine = std::max(1, m_firstLine - step);
        Redraw(false);
    }
    if (Confirmed() && m_waitingScript >= 0) ResumeWaitingScript();
}
