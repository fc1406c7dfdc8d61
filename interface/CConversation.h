// A conversation: the fixed screen layout for talking to a character, a
// portrait panel, a text box for what is said (the dialog box) and a choice
// box for the player's answers, laid out for 800 by 600 and moved to the
// middle of a larger screen by the offset taken when it is made. The boxes
// are made on their first request; whenever the player chooses an answer
// the dialog text is cleared, so the next line of the talk starts empty.
//
// It has the text boxes' type (killing every thing of type 6 removes it)
// but is no text box. It keeps the ids of its parts: one that a script
// killed is made again on the next request, and its destructor kills them.
#pragma once

#include "core/CThing.h"

class CPic;
class CTextBox;
class CTextChoice;

class CConversation : public CThing {
public:
    static constexpr int kSortLevel = -3;
    static constexpr int kDefaultLevel = 20;

    // Type 6, name "Conversation", sort level -3; the screen offset taken
    // from the back-buffer size now.
    CConversation();
    ~CConversation() override;

    // The id of the dialog box (font 1) or the choice box (font 2), made
    // when there is none; -1 when the scene list cannot take it.
    int GetDialog();
    int GetChoice();
    // The portrait shows the file (resource "Panel<id>"); the panel picture
    // is made on the first call. Answers its id.
    int SetPic(const char* file);
    // Places the panel and the boxes.
    void Layout();

    // Clears the dialog's text when the choice box reports a new choice.
    void Think() override;

    int GetPanel() const { return m_panel; }
    float GetOffsetX() const { return m_offsetX; }
    float GetOffsetY() const { return m_offsetY; }

private:
    CPic* FindPanel() const;
    CTextBox* FindDialog() const;
    CTextChoice* FindChoice() const;
    template <class Box, class SetUp>
    void CreateBox(int* id, SetUp setUp);
    void CreateDialogBox();
    void CreateChoiceBox();
    // Font, layer, text area, background and arrows, as both boxes have them.
    void SetUpBox(CTextBox& box, int font, float textX, float textY, float areaWidth, float areaHeight,
                  const char* background, float arrowX, float upY, float downY) const;

    int m_panel = -1, m_dialog = -1, m_choice = -1;
    float m_panelX = 584, m_panelY = 29;
    float m_offsetX = 0, m_offsetY = 0;
    float m_dialogX = 144, m_dialogY = 65;
    float m_choiceX = 202, m_choiceY = 397;
    int m_level = kDefaultLevel;
};
