// Entity creation and script-function calls for scripts.
#include "scriptlib/EntityFunctions.h"

#include <memory>
#include <string>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/Uni.h"
#include "scriptlib/NativeSupport.h"
#include "world/CEntItem.h"
#include "world/CItemDatabase.h"
#include "world/ItemRecords.h"

namespace scriptlib {
namespace {

// A new item entity in the scene list; null when the list refused it.
CEntItem* AddItemEntity() {
    // A null return leaves nothing for the caller to free: either there was no list, or the
    // refused entity was deleted here. Once AddThing returns zero or more, the entity is in the
    // list and must no longer be deleted directly, which is why CreateScriptFunction marks it with
    // SetKill instead.
    if (g_engine.thingList == nullptr) return nullptr;
    auto* entity = new CEntItem();
    if (g_engine.thingList->AddThing(entity) < 0) {
        delete entity;
        return nullptr;
    }
    return entity;
}

}  // namespace

void CreateEntityFromTemplate(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string className;
    std::string templateName;
    if (!ReadText(block, 0, "CreateEntityFromTemplate", &className) ||
        !ReadText(block, 1, "CreateEntityFromTemplate", &templateName))
        return;
    const CItemDatabase* database = g_engine.itemDatabase;
    // The id comes from the class name alone, through a static call, so it can be worked out
    // before the database pointer is checked.
    const uint32_t classId = CItemDatabase::GetClassIdFromName(className.c_str());
    if (database == nullptr || !database->ClassExists(classId)) {
        LogErrorMessage("CreateEntityFromTemplate> No class of %s found.", className.c_str());
        SetIntResult(block, -1);
        return;
    }
    // A negative index turns into a null template, so an unknown name and a template without a
    // base item end in the same message and a result of -1.
    const int index = database->FindTemplateByName(classId, templateName.c_str());
    const ClassTemplate* tpl = index >= 0 ? database->GetClassTemplate(classId, index) : nullptr;
    // A template without a base item has nothing to build from.
    if (tpl == nullptr || tpl->baseItem == nullptr) {
        LogErrorMessage("CreateEntityFromTemplate> No entity with a name of %s exists in class %s.",
                        templateName.c_str(), className.c_str());
        SetIntResult(block, -1);
        return;
    }
    // The entity gets its own clone, so the template's base item stays as it is for the next
    // creation. If no entity can be added, the unique_ptr frees the clone on return.
    std::unique_ptr<ItemRecord> copy = CloneItem(*tpl->baseItem);
    CEntItem* entity = AddItemEntity();
    if (entity == nullptr) {
        SetIntResult(block, -1);
        return;
    }
    entity->InitFromItem(std::move(copy));
    entity->InitDeviceObjects();
    SetIntResult(block, entity->GetId());
}

void CreateEntScript(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string name;
    std::string file;
    if (!ReadText(block, 0, "CreateEntScript", &name) || !ReadPath(block, 1, "CreateEntScript", &file)) return;
    CEntItem* entity = AddItemEntity();
    if (entity == nullptr) {
        SetIntResult(block, -1);
        return;
    }
    // The return value is not looked at here, so the script receives the entity's id whether or
    // not the file loaded. CreateScriptFunction does check it.
    entity->LoadScript(file.c_str());
    // A name that is too long is logged and not set, but the entity stays and its id is still
    // returned.
    if (!RefuseLongName(name)) entity->SetName(name.c_str());
    SetIntResult(block, entity->GetId());
}

void CreateScriptFunction(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string file;
    std::string function;
    if (!ReadPath(block, 0, "CreateScriptFunction", &file) || !ReadText(block, 1, "CreateScriptFunction", &function))
        return;
    // Checked before an entity is added, so a refused name leaves nothing behind in the list. A
    // name of exactly kMaxFunctionName characters passes.
    if (function.size() > size_t(kMaxFunctionName)) {
        LogErrorMessage("CreateScriptFunction> function name %s is too long.", function.c_str());
        return;
    }
    CEntItem* entity = AddItemEntity();
    if (entity == nullptr) {
        SetIntResult(block, -1);
        return;
    }
    if (entity->LoadScript(file.c_str()) < 0) {
        entity->SetKill(true);
        SetIntResult(block, -1);
        return;
    }
    entity->SetName("FUNCTION");
    // The id is stored before the function runs, and the entity pointer is not used after
    // RunFunction, so the result does not depend on what that function does to the entity.
    SetIntResult(block, entity->GetId());
    entity->RunFunction(function.c_str());
}

void EntRunFunction(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEntItem* entity = FindEntItem(block, 0, "EntRunFunction> first parm %d is invalid.", "EntRunFunction");
    if (entity == nullptr) return;
    // Read straight from the slot rather than through ReadText, so that the message can name the
    // entity whose script was to run.
    const char16_t* text = block->slots[1].GetText();
    if (text == nullptr) {
        LogErrorMessage("EntRunFunction - Cannot run %s's script, was sent NULL for the func name.", entity->GetName());
        return;
    }
    const std::string function = ToNarrow(text);
    if (function.size() > size_t(kMaxFunctionName)) {
        LogErrorMessage("EntRunFunction> function name %s is too long.", function.c_str());
        return;
    }
    entity->RunFunction(function.c_str());
}

}  // namespace scriptlib
