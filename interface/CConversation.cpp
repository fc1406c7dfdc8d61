// The conversation panel.
#include "interface/CConversation.h"

#include <cstdio>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "interface/CPic.h"
#include "interface/CTextBox.h"
#include "interface/CTextChoice.h"
#include "world/CEntSound.h"

namespace {

// Keeps a portrait, a dialog box and a choice box together as separate things in the scene list.
// Only their ids are stored, and each use looks them up again, so a part killed elsewhere counts
// as missing. GetDialog, GetChoice and SetPic make a missing part, and Layout then places whatever
// parts exist with the shared screen offset. Think polls the choice box and empties the dialog
// when it reports a choice.
constexpr const char* kArrowUp = "interface\\arrow_up.dds";
constexpr const char* kArrowUpClicked = "interface\\arrow_up_2.dds";
constexpr const char* kArrowDown = "interface\\arrow_down.dds";
constexpr const char* kArrowDownClicked = "interface\\arrow_down_2.dds";

// Null when the id is not positive, when there is no scene list, or when the thing found is not a
// T; the cast covers the last case.
template <class T>
T* FindAs(int id) {
    CThing* thing = id > 0 && g_engine.thingList != nullptr ? g_engine.thingList->FindById(id) : nullptr;
    return dynamic_cast<T*>(thing);
}

void KillThing(int id) {
    if (CThing* thing = FindAs<CThing>(id)) thing->SetKill();
}

}  // namespace

CConversation::CConversation() {
    SetType(kThingTextBox);
    SetName("Conversation");
    SetSortLevel(kSortLevel);
    RecenterFor800x600(&m_offsetX, &m_offsetY);
    Layout();
}

CConversation::~CConversation() {
    // A part that was not made has the id -1, which KillThing passes over.
    for (int id : {m_panel, m_dialog, m_choice}) KillThing(id);
}

CPic* CConversation::FindPanel() const { return FindAs<CPic>(m_panel); }
CTextBox* CConversation::FindDialog() const { return FindAs<CTextBox>(m_dialog); }
CTextChoice* CConversation::FindChoice() const { return FindAs<CTextChoice>(m_choice); }

void CConversation::SetUpBox(CTextBox& box, int font, float textX, float textY, float areaWidth, float areaHeight,
                             const char* background, float arrowX, float upY, float downY) const {
    box.SetFont(font);
    box.SetLayer(m_level);
    box.InitTextArea(512, 256, textX, textY, areaWidth, areaHeight);
    box.SetBackground(background);
    box.SetUpIcon(arrowX, upY, kArrowUp, kArrowUpClicked);
    box.SetDownIcon(arrowX, downY, kArrowDown, kArrowDownClicked);
}

// A new box of the kind in the scene list, its id kept in `id`, set up by
// the set-up function; then everything is laid out again.
template <class Box, class SetUp>
void CConversation::CreateBox(int* id, SetUp setUp) {
    if (g_engine.thingList == nullptr) return;
    auto* box = new Box();
    if (AddSceneThing(*g_engine.thingList, box) < 0) return;
    *id = box->GetId();
    // The id is already stored here, because Layout finds the box through it.
    setUp(*box);
    Layout();
}

void CConversation::CreateDialogBox() {
    CreateBox<CTextBox>(&m_dialog, [this](CTextBox& box) {
        SetUpBox(box, 1, 15, 15, 420, 200, "interface\\textbox.dds", 462, 90, 181);
    });
}

void CConversation::CreateChoiceBox() {
    CreateBox<CTextChoice>(&m_choice, [this](CTextChoice& box) {
        SetUpBox(box, 2, 12, 12, 355, 140, "interface\\small_textbox.dds", 372, 13, 129);
    });
}

int CConversation::GetDialog() {
    if (FindDialog() == nullptr) {
        // The id is written only once the scene list has taken a new box. Resetting it first makes
        // a failure answer -1 and not the id of the dead box.
        m_dialog = -1;
        CreateDialogBox();
    }
    return m_dialog;
}

int CConversation::GetChoice() {
    if (FindChoice() == nullptr) {
        m_choice = -1;
        CreateChoiceBox();
    }
    return m_choice;
}

int CConversation::SetPic(const char* file) {
    CPic* panel = FindPanel();
    // An existing panel is reused and gets a new picture; a new one is made only when the lookup
    // finds none.
    if (panel == nullptr && g_engine.thingList != nullptr) {
        panel = new CPic();
        if (AddSceneThing(*g_engine.thingList, panel) < 0) return m_panel = -1;
        panel->SetName("PanelPic");
        panel->SetLayer(m_level);
    }
    if (panel == nullptr) return m_panel = -1;
    m_panel = panel->GetId();
    char name[32];
    // The resource is named after the conversation's own id, so id 12 gives "Panel12" and two
    // conversations do not share a name.
    std::snprintf(name, sizeof name, "Panel%d", GetId());
    if (!panel->SetSprite(name, file)) LogErrorMessage("Couldn't create PanelPic in CConversation.");
    if (g_engine.engineRunning) panel->InitDeviceObjects();
    Layout();
    return m_panel;
}

void CConversation::Layout() {
    if (CPic* panel = FindPanel()) {
        panel->SetScreenPosition(m_panelX + m_offsetX, m_panelY + m_offsetY);
        // The portrait lies one layer above the boxes, 21 at the default level of 20. This
        // replaces the layer SetPic gave a new panel.
        panel->SetLayer(m_level + 1);
    }
    if (CTextBox* dialog = FindDialog()) {
        // The stored positions are for 800 by 600. With an offset of 112 by 84, the dialog at 144,
        // 65 goes to 256, 149.
        dialog->position.x = m_dialogX + m_offsetX;
        dialog->position.y = m_dialogY + m_offsetY;
        dialog->UpdateLayout();
    }
    if (CTextChoice* choice = FindChoice()) {
        choice->position.x = m_choiceX + m_offsetX;
        choice->position.y = m_choiceY + m_offsetY;
        choice->UpdateLayout();
    }
}

void CConversation::Think() {
    CTextChoice* choice = FindChoice();
    // Without a choice box there is nothing to poll, and the dialog keeps its text.
    if (choice == nullptr || !choice->TakeChosenFlag()) return;
    if (CTextBox* dialog = FindDialog()) dialog->Clear();
}
