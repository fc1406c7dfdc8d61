// The "Select Device" dialog.
#include "platform/ImguiDeviceDialog.h"

#include <imgui.h>

#include <string>

namespace {

// A drop list over one of the model's lists; answers the picked index or -1.
int DropList(const char* label, const char* id, const IDeviceDialogModel::List& list) {
  ImGui::TextUnformatted(label);
  ImGui::SameLine(130.0f);
  // Begin and end stay paired even for an enabled list, since the flag only decides whether the
  // controls between them react.
  ImGui::BeginDisabled(!list.enabled);
  // A selection outside the list shows an empty preview. With no items, an index of 0 fails the
  // size test (0 < 0) and nothing is read.
  const char* preview =
      list.selected >= 0 && list.selected < static_cast<int>(list.items.size()) ? list.items[list.selected].c_str() : "";
  // Stays -1 in each frame without a click, so the caller changes the model only when an entry is
  // really chosen.
  int picked = -1;
  ImGui::SetNextItemWidth(260.0f);
  if (ImGui::BeginCombo(id, preview)) {
    for (int i = 0; i < static_cast<int>(list.items.size()); ++i) {
      if (ImGui::Selectable(list.items[i].c_str(), i == list.selected)) {
        picked = i;
      }
    }
    // ImGui wants this call only when BeginCombo returned true.
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
  return picked;
}

void GroupTitle(const char* title) {
  ImGui::Spacing();
  ImGui::TextUnformatted(title);
  ImGui::Separator();
}

// The dialog's look over the layer's light style: a light grey panel with
// white, dark-framed controls, so an unselected radio button or an empty
// list stands out from the panel. Pushed for the dialog's lifetime.
class DialogStyle {
 public:
  // Two style variables and seven colours go on ImGui's stacks here. The destructor pops by those
  // counts, so a push added here needs its count raised there.
  DialogStyle() {
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0.90f, 0.90f, 0.90f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.35f, 0.35f, 0.35f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_CheckMark, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, ImVec4(0.45f, 0.45f, 0.45f, 1.0f));
    // The window behind is already plain grey: no fading dim over it.
    ImGui::PushStyleColor(ImGuiCol_ModalWindowDimBg, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
  }
  ~DialogStyle() {
    ImGui::PopStyleColor(7);
    ImGui::PopStyleVar(2);
  }
  // A copy would pop the same entries a second time.
  DialogStyle(const DialogStyle&) = delete;
  DialogStyle& operator=(const DialogStyle&) = delete;
};

}  // namespace

// Each control reads the model and hands a pick back at once, so the lists drawn further down in
// the same frame already see the changed model.
DeviceDialogResult DrawDeviceDialog(IDeviceDialogModel& model) {
  // Must come before the popup begins, because the popup's background, border and dimming are
  // taken from the style at that point. Its destructor restores the style on both return paths.
  const DialogStyle style;
  DeviceDialogResult result = DeviceDialogResult::Open;
  ImGui::OpenPopup("Select Device");
  // The pivot of 0.5, 0.5 puts the window's middle on the centre point, and setting it in each
  // frame keeps it centred when the content changes its size.
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // When the popup does not begin, EndPopup must not be called, so this path leaves at once and
  // counts as a cancel.
  if (!ImGui::BeginPopupModal("Select Device", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    return DeviceDialogResult::Cancel;
  }
  GroupTitle("Rendering device");
  int picked = DropList("Adapter:", "##adapter", model.AdapterList());
  if (picked >= 0) model.PickAdapter(picked);
  picked = DropList("Device:", "##device", model.DeviceList());
  if (picked >= 0) model.PickDevice(picked);

  GroupTitle("Rendering mode");
  ImGui::BeginDisabled(!model.WindowedChoiceEnabled());
  if (ImGui::RadioButton("Use desktop window", model.Windowed())) model.SetWindowed(true);
  ImGui::EndDisabled();
  if (ImGui::RadioButton("Fullscreen mode:", !model.Windowed())) model.SetWindowed(false);
  picked = DropList("", "##mode", model.ModeList());
  if (picked >= 0) model.PickMode(picked);

  GroupTitle("Multisample");
  picked = DropList("Multisample Type:", "##multisample", model.MultiSampleList());
  if (picked >= 0) model.PickMultiSample(picked);

  ImGui::Separator();
  if (ImGui::Button("OK", ImVec2(80, 0))) {
    result = DeviceDialogResult::Ok;
  }
  ImGui::SameLine();
  // Tested after OK, so Cancel or Escape wins if both arrive in one frame.
  if (ImGui::Button("Cancel", ImVec2(80, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
    result = DeviceDialogResult::Cancel;
  }
  if (result != DeviceDialogResult::Open) {
    // Acts on the popup being built, so it has to run before EndPopup.
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
  return result;
}
