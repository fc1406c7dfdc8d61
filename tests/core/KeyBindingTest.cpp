// Key names, binding texts, virtual-key bindings and alias bindings.
#include "core/KeyBinding.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CInput.h"
#include "core/KeyNames.h"
#include "core/KeyScriptHost.h"
#include "tests/core/FakeInputSystem.h"
#include "tests/support/LogCapture.h"

namespace {

// Binding texts such as "control,shift,x" are parsed into a key code and modifier flags, written
// back as text, and then driven through an input manager fed by a fake keyboard. A binding either
// feeds a virtual key, which is polled as held or hit, or runs an alias script through a host. The
// table and parser tests need no devices. The fixture tests set the pressed keys, update once, and
// then look at the virtual keys or at the calls the fake host recorded, so the number and order of
// updates decide what counts as a new press.
constexpr int KEY_K = 37;

TEST(KeyNames, CharacterTable) {
    EXPECT_EQ(KeyCodeFromChar('7'), 8);     // the main row, not the numeric pad
    EXPECT_EQ(KeyCodeFromChar('x'), 45);
    EXPECT_EQ(KeyCodeFromChar('X'), 0);     // exact: no upper case
    EXPECT_EQ(KeyCodeFromChar('#'), 0);
    EXPECT_EQ(KeyCodeFromChar('\\'), 43);
    EXPECT_EQ(KeyCodeFromChar('`'), 41);
    EXPECT_EQ(KeyCodeFromChar(' '), 57);
    EXPECT_EQ(KeyCodeFromChar('-'), 12);
    EXPECT_EQ(CharFromKeyCode(74), '-');    // the pad's minus
    EXPECT_EQ(CharFromKeyCode(86), 0);      // beyond 84
    EXPECT_EQ(KeyCharTableEntry(86), '\\');
    EXPECT_EQ(CharFromKeyCode(0), 0);
    EXPECT_EQ(CharFromKeyCode(-5), 0);
    EXPECT_EQ(KeyCharTableEntry(500), 0);
}

TEST(KeyNames, NamesOfCodes) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {{1, "escape"}, {57, "space"}, {59, "f1"},     {68, "f10"},  {87, "f11"},
                          {88, "f12"},   {200, "up"},   {203, "left"},  {205, "right"}, {208, "down"},
                          {30, "a"},     {2, "1"},      {55, "*"},      {0, ""},      {255, ""},
                          {100, ""},     {157, ""}};
    for (const Case& c : cases) {
        char name[kKeyNameSize] = "x";
        // The buffer starts as "x", so a code without a name must both return false and empty the
        // buffer.
        EXPECT_EQ(KeyNameFromCode(name, sizeof name, c.code), c.name[0] != '\0') << c.code;
        EXPECT_STREQ(name, c.name) << c.code;
    }
    char tiny[3];
    EXPECT_TRUE(KeyNameFromCode(tiny, sizeof tiny, 200));
    EXPECT_STREQ(tiny, "up");
    // A name that doesn't fit is cut and still counts as success: three bytes hold "le" and the
    // terminator.
    EXPECT_TRUE(KeyNameFromCode(tiny, sizeof tiny, 203));
    EXPECT_STREQ(tiny, "le");
}

TEST(KeyBindingParse, Texts) {
    struct Case {
        const char* text;
        int key;
        bool control, shift, alt;
    };
    const Case cases[] = {
        {"control,shift,x", 45, true, true, false},
        {"F11", 87, false, false, false},
        {"UP", 200, false, false, false},
        {"7", 8, false, false, false},
        {"X", 0, false, false, false},
        {"#", 0, false, false, false},
        {"nokey", 255, false, false, false},
        {"shift", 0, false, true, false},
        {"control, x", 57, true, false, false},  // the blank belongs to the word
        {"", 0, false, false, false},
        {"ALT,Escape", 1, false, false, true},
        {"x,y", 21, false, false, false},        // the last key word decides
        {"none", 0, false, false, false},        // a saved "none" is no key
        {"q,none", 0, false, false, false},
        {"left,", 0, false, false, false},       // a trailing empty word is key 0
    };
    // Words are split at commas and handled in turn, and each one that isn't a modifier replaces
    // the key. Key names ignore case, but a single character must match the table exactly, so "UP"
    // gives 200 while "X" gives 0. In "control, x" the second word starts with a blank, and that
    // first character gives 57, the space key.
    for (const Case& c : cases) {
        KeyBinding binding;
        binding.Parse(c.text);
        EXPECT_EQ(binding.GetKey(), c.key) << c.text;
        EXPECT_EQ(binding.NeedsControl(), c.control) << c.text;
        EXPECT_EQ(binding.NeedsShift(), c.shift) << c.text;
        EXPECT_EQ(binding.NeedsAlt(), c.alt) << c.text;
    }
    KeyBinding binding;
    binding.Parse(nullptr);
    EXPECT_EQ(binding.GetKey(), 0);
    // A word longer than 63 characters is cut, not overrun.
    binding.Parse(std::string(500, 'z').c_str());
    // The cut word is still a run of z, and as it is no key name its first character decides: 44
    // is the code of 'z'.
    EXPECT_EQ(binding.GetKey(), 44);
}

TEST(KeyBindingParse, WholeTextReadsBackToTheSameBinding) {
    const char* texts[] = {"control,shift,x", "alt,f12", "nokey", "", "shift", "X", "control,alt,shift,space",
                           "w", "\\"};
    for (const char* text : texts) {
        KeyBinding first;
        first.Parse(text);
        char saved[64];
        first.GetBindingText(saved, sizeof saved);
        KeyBinding second;
        second.Parse(saved);
        // Codes 0 and 255 both mean that no key is bound. Either is saved as a text that parses to
        // 255, so a first code of 0 doesn't come back as 0, and the comparison has to allow for
        // that.
        const bool noKey = first.GetKey() == 0 || first.GetKey() == 255;
        EXPECT_EQ(second.GetKey(), noKey ? 255 : first.GetKey()) << text << " -> " << saved;
        EXPECT_EQ(second.NeedsControl(), first.NeedsControl()) << text;
        EXPECT_EQ(second.NeedsShift(), first.NeedsShift()) << text;
        EXPECT_EQ(second.NeedsAlt(), first.NeedsAlt()) << text;
    }
    KeyBinding binding;
    binding.Parse("shift,control,alt,up");
    char text[64];
    binding.GetBindingText(text, sizeof text);
    // Modifiers are written in a fixed order, whatever order they were parsed in.
    EXPECT_STREQ(text, "control,shift,alt,up");
    binding.GetKeyText(text, sizeof text);
    EXPECT_STREQ(text, "up");
    binding.Parse("nokey");
    binding.GetKeyText(text, sizeof text);
    EXPECT_STREQ(text, "none");
}

// A script host that records what the bindings ask of it.
class FakeScriptHost : public IKeyScriptHost {
public:
    // The same index is handed out on every call until a test changes nextIndex, so several
    // scripts can share one number in the records.
    int NewScript() override { return nextIndex; }
    int LoadScript(const char* path, int index) override {
        loaded.push_back(path);
        return loadResult ? index : -1;
    }
    bool RunFunction(int index, const char* name) override {
        runs.push_back(std::to_string(index) + ":" + name);
        // The callback runs inside the input manager's update, which lets a test change the
        // bindings while they are being processed. The run is recorded first, so runs keeps the
        // order in which scripts were started.
        if (onRun) onRun(index);
        return true;
    }
    void DeleteScript(int index) override { deleted.push_back(index); }

    int nextIndex = 4;
    bool loadResult = true;
    std::vector<std::string> loaded;
    std::vector<std::string> runs;
    std::vector<int> deleted;
    std::function<void(int)> onRun;
};

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test and the fake system share this state. The system itself is moved into the input
        // manager, so the shared pointer is the test's way to press keys afterwards.
        state = std::make_shared<FakeInputState>();
        ASSERT_EQ(input.InitWithSystem(std::make_unique<FakeInputSystem>(state), nullptr), S_OK);
    }
    // The list replaces the whole keyboard state and is followed by exactly one update. A key
    // named in two successive calls therefore stays down without a release between them, and an
    // empty list is needed before the same key can be hit again.
    void Tick(std::initializer_list<int> keys) {
        state->ReleaseAll();
        for (int key : keys) state->Press(key);
        input.Update();
    }

    std::shared_ptr<FakeInputState> state;
    // Members are destroyed in reverse order, so input goes first and can still call DeleteScript
    // on the host for its alias bindings. Moving this below input would leave those calls with a
    // dead host.
    FakeScriptHost host;  // outlives the input manager's bindings
    CInput input;
};

TEST_F(BindingTest, ForwardFollowsItsKey) {
    Tick({KEY_W});
    EXPECT_TRUE(input.IsVKHeld(VK_FORWARD));
    EXPECT_TRUE(input.IsVKHit(VK_FORWARD));
    Tick({KEY_W});
    EXPECT_TRUE(input.IsVKHeld(VK_FORWARD));
    EXPECT_FALSE(input.IsVKHit(VK_FORWARD));
    Tick({});
    EXPECT_FALSE(input.IsVKHeld(VK_FORWARD));
}

TEST_F(BindingTest, ModifiersAreRequiredNotExcluded) {
    ASSERT_GE(input.VKeySet("FORWARD", "control,q"), 0);
    Tick({KEY_Q});
    EXPECT_FALSE(input.IsVKHeld(VK_FORWARD));
    Tick({KEY_Q, KEY_RCONTROL});
    EXPECT_TRUE(input.IsVKHeld(VK_FORWARD));
    // Q was already down in the tick before, yet this is a hit: a virtual key's hit follows the
    // change of the whole combination from not held to held. Alias bindings differ, as they need a
    // fresh press of the main key while the modifiers are down.
    EXPECT_TRUE(input.IsVKHit(VK_FORWARD));
    Tick({KEY_Q});  // control let go
    EXPECT_FALSE(input.IsVKHeld(VK_FORWARD));

    // "x" also acts while control is held; "X" never acts.
    input.VKeySet("JUMP", "x");
    Tick({KEY_X, KEY_LCONTROL});
    EXPECT_TRUE(input.IsVKHeld(VK_JUMP));
    input.VKeySet("JUMP", "X");
    Tick({KEY_X});
    EXPECT_FALSE(input.IsVKHeld(VK_JUMP));
    input.VKeySet("JUMP", "#");
    Tick({KEY_X});
    EXPECT_FALSE(input.IsVKHeld(VK_JUMP));
}

// Each modifier word is satisfied by its left and by its right key, and by
// no other modifier.
TEST_F(BindingTest, EachModifierWordTakesEitherHandsKey) {
    struct Case {
        const char* binding;
        int left, right, other;
    } cases[] = {{"control,q", KEY_LCONTROL, KEY_RCONTROL, KEY_LSHIFT},
                 {"shift,q", KEY_LSHIFT, KEY_RSHIFT, KEY_RALT},
                 {"alt,q", KEY_LALT, KEY_RALT, KEY_RCONTROL}};
    for (const auto& c : cases) {
        ASSERT_GE(input.VKeySet("FORWARD", c.binding), 0);
        Tick({KEY_Q});
        EXPECT_FALSE(input.IsVKHeld(VK_FORWARD)) << c.binding;
        // The wrong modifier comes from the next row's kind, so a parser or check that mixes up
        // two modifier flags fails here.
        Tick({KEY_Q, c.other});
        EXPECT_FALSE(input.IsVKHeld(VK_FORWARD)) << c.binding << " with another modifier";
        Tick({KEY_Q, c.left});
        EXPECT_TRUE(input.IsVKHeld(VK_FORWARD)) << c.binding << " with the left key";
        Tick({KEY_Q, c.right});
        EXPECT_TRUE(input.IsVKHeld(VK_FORWARD)) << c.binding << " with the right key";
    }
}

TEST_F(BindingTest, RebindingReusesTheBinding) {
    const int count = input.GetBindingCount();
    const int first = input.VKeySet("forward", "control,q");
    // The name is matched without regard to case, and a virtual key that has a binding keeps its
    // index, whether it is rebound by name or by number.
    EXPECT_EQ(input.VKeySet("FORWARD", "e"), first);
    EXPECT_EQ(input.BindVK("r", VK_FORWARD), first);
    EXPECT_EQ(input.GetBindingCount(), count);
    EXPECT_EQ(input.GetBinding(first)->GetVirtualKey(), VK_FORWARD);
    EXPECT_FALSE(input.GetBinding(first)->NeedsControl());  // cleared before the new text
    const int added = input.AddVK("CROUCH");
    // A virtual key added at run time has no binding yet, so its first one is appended and gets
    // the old count as its index.
    EXPECT_EQ(input.BindVK("c", added), count);
    EXPECT_EQ(input.GetBindingCount(), count + 1);
    // No virtual key has the number 77, so nothing is bound and -1 comes back.
    EXPECT_EQ(input.BindVK("c", 77), -1);
    EXPECT_EQ(input.GetBinding(-1), nullptr);
}

TEST_F(BindingTest, VKeyToString) {
    char text[64];
    input.VKeySet("FORWARD", "control,q");
    input.VKeyToString(text, sizeof text, "FORWARD");
    // Only the key word is given, without "control".
    EXPECT_STREQ(text, "q");
    input.VKeyToString(text, sizeof text, "jump");
    EXPECT_STREQ(text, "space");
    input.VKeySet("FORWARD", "nokey");
    input.VKeyToString(text, sizeof text, "FORWARD");
    EXPECT_STREQ(text, "none");
    const int added = input.AddVK("UNBOUND");
    ASSERT_GT(added, 0);
    input.VKeyToString(text, sizeof text, "UNBOUND");
    EXPECT_STREQ(text, "none");

    LogCapture log;
    input.VKeyToString(text, sizeof text, "NOPE");
    EXPECT_STREQ(text, "BADVKEY");
    EXPECT_EQ(input.VKeySet("NOPE", "w"), -1);
    // The two failing calls above leave three matching log entries between them, so a change in
    // how often the lookup reports a name shows up here.
    EXPECT_EQ(log.CountContaining("Unable to find virtual key NOPE."), 3);
}

TEST_F(BindingTest, AliasRunsMainOncePerHitWithModifiersHeld) {
    input.SetScriptHost(&host);
    const int index = input.BindKeyToScript("control,k", "script\\alias.c", 12);
    const KeyBinding* binding = input.GetBinding(index);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->GetAliasScript(), 4);
    // An alias binding belongs to no virtual key, which is marked by -1.
    EXPECT_EQ(binding->GetVirtualKey(), -1);
    EXPECT_EQ(binding->GetExtra(), 12);
    EXPECT_EQ(host.loaded, std::vector<std::string>{"script\\alias.c"});

    Tick({KEY_K});  // k alone
    EXPECT_TRUE(host.runs.empty());
    Tick({KEY_K, KEY_LCONTROL});  // k still held: no new hit
    EXPECT_TRUE(host.runs.empty());
    // The release is needed because K has been down since the first tick; without it the next tick
    // would bring no new hit.
    Tick({});
    Tick({KEY_K, KEY_LCONTROL});
    EXPECT_EQ(host.runs, std::vector<std::string>{"4:MAIN"});
    Tick({KEY_K, KEY_LCONTROL});
    Tick({KEY_K, KEY_LCONTROL});
    EXPECT_EQ(host.runs.size(), 1u);
    Tick({KEY_RCONTROL});
    // Control went down one tick earlier, alone. That is fine, since only K has to be newly
    // pressed.
    Tick({KEY_K, KEY_RCONTROL});
    EXPECT_EQ(host.runs.size(), 2u);
    // Alias bindings are not saved and do not count as virtual keys.
    char text[64];
    input.VKeyToString(text, sizeof text, "FORWARD");
    EXPECT_STREQ(text, "w");
}

TEST_F(BindingTest, FailedAliasLoadDeletesItsScriptSlot) {
    host.loadResult = false;
    input.SetScriptHost(&host);
    LogCapture log;
    const int index = input.BindKeyToScript("k", "script\\missing.c", 0);
    EXPECT_TRUE(log.HasMessage("Error binding alias to script script\\missing.c."));
    // Index 4 came from NewScript before the load was tried, so a failed load has to give it back.
    // The binding itself stays in the table with script -1, and pressing its key does nothing.
    EXPECT_EQ(host.deleted, std::vector<int>{4});
    ASSERT_NE(input.GetBinding(index), nullptr);
    EXPECT_EQ(input.GetBinding(index)->GetAliasScript(), -1);
    Tick({KEY_K});
    EXPECT_TRUE(host.runs.empty());

    // Without a host the binding stays too, without a script.
    input.SetScriptHost(nullptr);
    const int other = input.BindKeyToScript("j", "script\\a.c", 0);
    EXPECT_EQ(input.GetBinding(other)->GetAliasScript(), -1);
}

TEST(AliasBinding, ScriptDeletedWithItsBinding) {
    FakeScriptHost host;
    {
        CInput local;
        local.SetScriptHost(&host);
        local.BindKeyToScript("k", "script\\a.c", 0);
        // Loading alone deletes nothing; the deletion comes when the inner scope ends and destroys
        // the input manager.
        EXPECT_TRUE(host.deleted.empty());
    }
    EXPECT_EQ(host.deleted, std::vector<int>{4});
}

TEST_F(BindingTest, AliasThatBindsKeysWhileRunning) {
    input.SetScriptHost(&host);
    input.BindKeyToScript("k", "script\\first.c", 0);
    int bound = 0;
    host.onRun = [&](int index) {
        // Runs of the added scripts arrive with index 5 and return here, so they don't bind more.
        // The limit of 40 stops the first alias after two rounds of 20.
        if (index != 4 || bound >= 40) return;
        // Enough new bindings to move the table's storage.
        host.nextIndex = 5;
        for (int i = 0; i < 20; ++i, ++bound) input.BindKeyToScript("k", "script\\second.c", i);
        input.VKeySet("FORWARD", "k");
        host.nextIndex = 4;
    };
    Tick({KEY_K});
    EXPECT_EQ(host.runs, std::vector<std::string>{"4:MAIN"});  // the new ones wait for the next hit
    EXPECT_FALSE(input.IsVKHeld(VK_FORWARD));                   // FORWARD's binding ran before the rebind
    Tick({KEY_K});
    // K is still down, so the rebound virtual key is held without a new press, while the aliases
    // see no hit in this tick.
    EXPECT_TRUE(input.IsVKHeld(VK_FORWARD));
    Tick({});
    host.runs.clear();
    Tick({KEY_K});
    // This hit makes the first alias bind another 20, bringing bound to 40, but those wait as the
    // earlier ones did. The count is therefore 21 and not 41.
    EXPECT_EQ(host.runs.size(), 1u + 20u);  // the first alias and the 20 it added
}

} // namespace
