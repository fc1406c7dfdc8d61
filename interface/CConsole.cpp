// The log console.
#include "interface/CConsole.h"

#include <algorithm>
#include <cstring>

#include "core/CInput.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/Uni.h"
#include "interface/CTextBox.h"
#include "world/CEntSound.h"

namespace {

// Keeps the latest log lines in a ring and shows them in a text box. The log reaches AddLine
// through the echo that the constructor registers; AddLine stores the line and marks the ring
// dirty, and Think has Refill rewrite an open box from the ring. The box is known by its id and
// looked up before use, so one killed elsewhere is found missing.
void OnLogLine(void* context, LogChannel, const char* line) { static_cast<CConsole*>(context)->AddLine(line); }

int Wrap(int index) { return (index + 1) % CConsole::kRingSize; }

}  // namespace

CConsole::CConsole() {
    SetType(kThingConsole);
    SetName("Console");
    SetSortLevel(1);
    std::strcpy(m_lines[0], "(Log Started)\r\n");
    g_engine.console = this;
    SetLogConsoleEcho(&OnLogLine, this);
}

CConsole::~CConsole() {
    // If another console has published itself since, its record and its echo are left alone.
    if (g_engine.console == this) {
        g_engine.console = nullptr;
        SetLogConsoleEcho(nullptr, nullptr);
    }
}

void CConsole::AddLine(const char* line) {
    char* slot = m_lines[m_next];
    const size_t length = line != nullptr ? std::strlen(line) : 0;
    if (length < static_cast<size_t>(kLineSize)) {
        std::memcpy(slot, line != nullptr ? line : "", length + 1);
    } else {
        // Cut, keeping the line end so the next line still starts a line.
        const bool crlf = length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n';
        const size_t end = crlf ? 2 : (line[length - 1] == '\n' ? 1 : 0);
        // For a line ending in CR LF, 252 characters and the 2 of the line end are kept; the
        // terminator takes the last of the 255 bytes.
        const size_t keep = static_cast<size_t>(kLineSize - 1) - end;
        std::memcpy(slot, line, keep);
        std::memcpy(slot + keep, line + length - end, end);
        slot[keep + end] = '\0';
    }
    m_next = Wrap(m_next);
    // The ring is full when the next index meets the first, so the oldest line goes. With first 0
    // and next stepping from 99 to 0, first becomes 1 and the count is (0 - 1 + 100) % 100 = 99.
    if (m_next == m_first) m_first = Wrap(m_first);
    // A line logged while the box is filled is in the ring; it does not
    // make the box fill again.
    if (!m_refilling) m_dirty = true;
}

int CConsole::GetLineCount() const { return (m_next - m_first + kRingSize) % kRingSize; }

const char* CConsole::GetLine(int age) const {
    if (age < 0 || age >= GetLineCount()) return "";
    return m_lines[(m_first + age) % kRingSize];
}

CTextBox* CConsole::FindBox() const {
    CThing* thing = m_boxId > 0 && g_engine.thingList != nullptr ? g_engine.thingList->FindById(m_boxId) : nullptr;
    return dynamic_cast<CTextBox*>(thing);
}

void CConsole::Open() {
    if (g_engine.thingList == nullptr) return;
    auto* box = new CTextBox();
    if (AddSceneThing(*g_engine.thingList, box) < 0) return;
    box->SetPauseLevel(kPauseLevel);
    box->position.x = 20;
    box->position.y = 50;
    box->SetPenColor(0xFFFFFFFFu);
    box->SetLayer(80);
    box->InitTextArea(512, 256, 15, 7, 460, 195);
    box->SetBackground("interface\\textbox.dds");
    box->SetFont(0);
    box->SetUpIcon(462, 17, "interface\\arrow_up.dds", "interface\\arrow_up_2.dds");
    box->SetDownIcon(462, 180, "interface\\arrow_down.dds", "interface\\arrow_down_2.dds");
    box->SetPageKeys(kPageUpKey, kPageDownKey);
    m_boxId = box->GetId();
    m_dirty = true;
}

void CConsole::Close() {
    if (m_boxId == -1) return;
    if (CThing* box = g_engine.thingList != nullptr ? g_engine.thingList->FindById(m_boxId) : nullptr) box->SetKill();
    m_boxId = -1;
}

void CConsole::Refill() {
    // Returns before the dirty flag is cleared, so Think tries again until the engine runs.
    if (!g_engine.engineRunning) return;
    m_dirty = false;
    CTextBox* box = FindBox();
    if (box == nullptr) return;
    m_refilling = true;
    box->Clear();
    const int count = GetLineCount();
    for (int age = 0; age < count; ++age) box->AddNarrowText(GetLine(age));
    box->Redraw(true);
    m_refilling = false;
}

void CConsole::Think() {
    CInput* input = g_engine.input;
    if (input != nullptr && input->IsKeyHit(kGraveKey)) {
        // If the remembered box is gone, the key opens a new one instead of spending a press on
        // closing it.
        if (m_boxId != -1 && FindBox() != nullptr) Close();
        else Open();
    }
    // Comes after the key check, so a box opened in this call is filled in the same call.
    if (m_boxId != -1 && m_dirty) Refill();
}
