// Item entities: building from records and templates, their scripts,
// thinking by facing mode, touches, saving and destruction.
#include "world/CEntItem.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "resources/ResourceType.h"
#include "script/CScriptEngine.h"
#include "world/CEntSound.h"
#include "world/CItemDatabase.h"
#include "world/ItemRecords.h"
#include "world/ZoneObjects.h"

namespace {
constexpr const char* kUnknownSprite = "texture\\unknown.dds";
constexpr float kUnknownScale = 12.0f;

bool EndsWith(const char* path, const char* ext) {
    // The length test comes first, so a path shorter than the extension never yields a pointer
    // before its start.
    const size_t n = std::strlen(path), e = std::strlen(ext);
    return n >= e && strcasecmp(path + n - e, ext) == 0;
}

std::string Upper(const char* name) {
    std::string s = name ? name : "";
    // The cast to unsigned char matters: toupper is undefined for negative values, which plain
    // char can hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

float DivideByBase(float value, float base) { return base != 0 ? value / base : value; }
}  // namespace

CEntItem::CEntItem() {
    SetType(kThingItem);
    acceleration = 0.2f;
    SetTurnSpeed(4.0f);
}

CEntItem::~CEntItem() {
    CScriptEngine* engine = g_engine.scriptEngine;
    // ONKILL runs while the entity's members still exist. It may delete the script itself, hence
    // the second OwnScript check before DeleteScript.
    if (engine && OwnScript()) {
        engine->RunFunction(scriptIndex, "ONKILL");
        if (OwnScript()) engine->DeleteScript(scriptIndex);
    }
    scriptIndex = -1;
    // Must come before the unique_ptr member releases the record, since the attachments are
    // reached through it.
    if (item) FreeItemAttachments(*item);
}

void CEntItem::InitFromItem(std::unique_ptr<ItemRecord> record) {
    if (record) item = std::move(record);
    if (!item) return LogMessage("Can't reinit item, item not set!");
    // Cleared first, so building again from a record whose class is gone does not keep using the
    // earlier template's scale and facing.
    hasTemplate = false;
    CItemDatabase* db = g_engine.itemDatabase;
    if (!db || !db->ClassExists(item->classId)) {
        LogMessage("Unable to locate class_id %u, skipping item %s.", item->classId, item->name);
        ShowUnknown();
    } else {
        ApplyTemplate(item->classId, item->templateIndex);
    }
    ApplyRecordPlacement();
    // hasTemplate is set only after a successful lookup through the database, so db is not null
    // when it is used here.
    const ClassTemplate* tpl = hasTemplate ? db->GetClassTemplate(item->classId, item->templateIndex) : nullptr;
    if (tpl && g_engine.scriptEngine && tpl->script[0]) {
        // One byte longer than the field and zeroed, so a name that fills the whole field still
        // ends in a terminator.
        char script[sizeof tpl->script + 1] = {};
        std::memcpy(script, tpl->script, sizeof tpl->script);
        LoadScript(script);
    }
    // One step at once settles the heading and, with physics on, the ground height, without
    // waiting for the first think or its pause check.
    MovementStep();
}

void CEntItem::ShowUnknown() {
    SetSprite(kUnknownSprite, kUnknownSprite);
    // Spreads the record's scale by 12, so a record scale of 1 shows the placeholder at 12.
    SetScale(item->scale[0] * kUnknownScale, item->scale[1] * kUnknownScale, item->scale[2] * kUnknownScale);
    unlit = true;
    displayMode = kFacingYaw;
}

void CEntItem::ApplyTemplate(uint32_t classId, int templateIndex) {
    const ClassTemplate* tpl = g_engine.itemDatabase->GetClassTemplate(classId, templateIndex);
    if (!tpl) {
        LogMessage("Unable to locate class_id %u, skipping item %s.", classId, item->name);
        return ShowUnknown();
    }
    char model[sizeof tpl->modelPath + 1] = {};
    std::memcpy(model, tpl->modelPath, sizeof tpl->modelPath);
    if (EndsWith(model, ".x")) SetVisual(model, kResourceXMesh);
    else if (EndsWith(model, ".md2")) SetVisual(model, kResourceMD2);
    else if (EndsWith(model, ".bvm")) SetVisual(model, kResourceBVM);
    else SetSprite(model, model);
    unlit = tpl->lit == 0;
    groundTilt = tpl->groundTilt != 0;
    // This flag and baseScale must be set before SetScaleByClass, which otherwise takes the
    // record's scale as final.
    hasTemplate = true;
    baseScale = {tpl->baseScale[0], tpl->baseScale[1], tpl->baseScale[2]};
    facing = tpl->facing;
    SetScaleByClass(item->scale[0], item->scale[1], item->scale[2]);
    displayMode = tpl->facing;
}

void CEntItem::ApplyRecordPlacement() {
    SetSpeed(0);
    // Depends on the record being held already, because SetStatic writes the flag back into it.
    SetStatic(item->isStatic != 0);
    if (isStatic) physicsMode = 0;  // built static: turn only, even once freed
    position = {item->position[0], item->position[1], item->position[2]};
    SetTargetDirection(item->direction);
    // Set directly as well as through the target, so the entity starts out facing its way instead
    // of turning there from its old heading.
    direction = item->direction;
    drawnHeading = item->direction;
    // Higher than the default slopeSlide of 0.015, so a slope alone cannot set an item sliding.
    groundFriction = 0.06f;
    bounce = 0.1f;
    SetName(item->name);
}

// Any earlier script is deleted before the new one is tried, so a failed load leaves the entity
// with none. The id variable is added before the file is loaded, so it already exists when the
// file's code needs it.
int CEntItem::LoadScript(const char* file) {
    CScriptEngine* engine = g_engine.scriptEngine;
    if (!engine || !file || !*file) return -1;
    if (OwnScript()) engine->DeleteScript(scriptIndex);
    scriptIndex = engine->NewScript();
    scriptSerial = scriptIndex >= 0 ? engine->GetScriptSerial(scriptIndex) : 0;
    CScript* script = scriptIndex >= 0 ? engine->PeekScript(scriptIndex) : nullptr;
    if (!script) return scriptIndex = -1;
    if (CScriptVar* id = script->GetVar(script->AddVar("i_my_id", VAR_INT))) id->SetInt(GetId());
    if (engine->LoadScript(file, scriptIndex) < 0) {
        engine->DeleteScript(scriptIndex);
        return scriptIndex = -1;
    }
    firstThink = true;
    // Hidden until the first think, so the entity is not drawn before ONCREATE has had a chance to
    // set it up.
    noDraw = true;
    return scriptIndex;
}

void CEntItem::RunFunction(const char* name) {
    CScriptEngine* engine = g_engine.scriptEngine;
    if (!engine || !OwnScript())
        return LogMessage("Um, %s doesn't have a script loaded, why would it run %s?", GetName(), name ? name : "");
    engine->RunFunction(scriptIndex, Upper(name).c_str());
}

void CEntItem::SaveToItem() {
    if (!item) return;
    item->position[0] = position.x;
    item->position[1] = position.y;
    item->position[2] = position.z;
    // Saves the target rather than the current heading, so an entity caught in mid-turn is
    // restored facing where it was going.
    item->direction = targetDirection;
    const D3DXVECTOR3 base = hasTemplate ? baseScale : D3DXVECTOR3{1, 1, 1};
    // Undoes SetScaleByClass: a record scale of 2 with a base of 1.5 is shown at 3 and saved as 2
    // again.
    item->scale[0] = DivideByBase(scale.x, base.x);
    item->scale[1] = DivideByBase(scale.y, base.y);
    item->scale[2] = DivideByBase(scale.z, base.z);
}

void CEntItem::SetStatic(bool on) {
    isStatic = on;
    if (item) item->isStatic = on ? 1 : 0;
}

void CEntItem::SetScaleByClass(float x, float y, float z) {
    if (!hasTemplate) {
        SetScale(x, y, z);
        return SetSize(x);
    }
    SetScale(x * baseScale.x, y * baseScale.y, z * baseScale.z);
    // The size, which collision and touch radii build on, follows the x axis alone.
    SetSize(x * baseScale.x);
}

void CEntItem::SetUniformScaleByClass(float s) {
    if (!hasTemplate) {
        SetUniformScale(s);
        return SetSize(s);
    }
    // The scale comes from the base's y and the size from its x: with a base of (1, 2, 1), an s of
    // 3 gives scale 6 and size 3.
    SetUniformScale(s * baseScale.y);
    SetSize(s * baseScale.x);
}

void CEntItem::RunScriptStep() {
    CScriptEngine* engine = g_engine.scriptEngine;
    CScript* script = engine ? OwnScript() : nullptr;
    if (!script) return;
    if (firstThink) {
        // Both flags change before the script runs, so whatever ONCREATE or MAIN leads to, such as
        // loading another script or hiding the entity, is not overwritten afterwards.
        firstThink = false;
        noDraw = false;
        engine->RunFunction(scriptIndex, "ONCREATE");
        engine->RunFunction(scriptIndex, "MAIN");
        return;
    }
    script->PollWait();
}

CScript* CEntItem::OwnScript() const {
    CScriptEngine* engine = g_engine.scriptEngine;
    return engine && scriptIndex >= 0 ? engine->FindScript(scriptIndex, scriptSerial) : nullptr;
}

void CEntItem::Think() {
    if (IsKilled() || IsPaused()) return;
    // The script goes first, so a move or turn it makes shows in this same tick; the distance sort
    // goes last, once the position is final.
    RunScriptStep();
    // Without a template, as with script-only entities, there is no movement step: the entity just
    // turns to the camera.
    if (!hasTemplate) {
        FaceCameraYaw();
        return UpdateDistanceSort();
    }
    switch (facing) {
    case kFacingPhysics:
        if (isStatic) UpdateWorldMatrix();
        else MovementStep();
        break;
    case kFacingYaw: FaceCameraYaw(); break;
    case kFacingBillboard: FaceCamera(); break;
    default: break;
    }
    UpdateDistanceSort();
}

void CEntItem::HandleMessage(const ThingMessage& message, void* parameter) {
    switch (message.number) {
    case kMsgKill:
        // An entity whose pause level is above the engine's current one ignores the kill.
        if (GetPauseLevel() <= g_engine.pauseLevel) SetKill();
        break;
    case kMsgSave: Save(parameter); break;
    case kMsgRayPick:
        if (parameter) HandleRayPick(*static_cast<RayPickQuery*>(parameter));
        break;
    case kMsgTouch:
        if (parameter) Touch(*static_cast<const TouchQuery*>(parameter));
        break;
    default: break;
    }
}

void CEntItem::Touch(const TouchQuery& q) {
    if (!onHit && !onTouch) return;
    // Without a touch handler only a positive strength matters, since ONHIT needs one.
    if (!onTouch && !(q.strength > 0)) return;
    const int type = GetResourceType();
    // Only the three model types answer touches; sprites, the unknown placeholder among them, do
    // not.
    if (type != kResourceXMesh && type != kResourceMD2 && type != kResourceBVM) return;
    if (!q.point) return;
    D3DXVECTOR3 d = *q.point - position;
    // In mode 1 a point above the entity's origin is judged by horizontal distance alone, so
    // height does not put it out of reach.
    if (q.mode == 1 && q.point->y > position.y) d.y = 0;
    const float r = size * q.radiusScale + q.radiusAdd;
    // Compares squares, which avoids a root. Size 2 with scale 1.5 and add 1 gives r = 4, and a
    // point exactly 4 away misses.
    if (!(r * r > d.x * d.x + d.y * d.y + d.z * d.z)) return;
    if (onHit && q.strength > 0) RunFunction("ONHIT");
    if (onTouch) RunFunction("ONTOUCH");
}

void CEntItem::Save(void* parameter) {
    auto* file = static_cast<std::FILE*>(parameter);
    // A bare script entity holds no record, so it writes nothing to the file.
    if (!file || !item) return;
    SaveToItem();
    // The type goes ahead of the record, so a reader can tell what follows.
    WriteInt(GetType(), file);
    WriteItem(*item, file);
}

CEntItem* CreateItemEntity(CThingList& list, std::unique_ptr<ItemRecord> item) {
    auto* entity = new CEntItem;
    // Joins the list before it is built, because LoadScript copies the entity's id into the
    // script.
    if (AddSceneThing(list, entity) < 0) return nullptr;
    entity->InitFromItem(std::move(item));
    return entity;
}

CEntItem* CreateScriptEntity(CThingList& list, const char* scriptFile) {
    auto* entity = new CEntItem;
    if (AddSceneThing(list, entity) < 0) return nullptr;
    // The result is not checked: if the file fails to load, the entity is still returned, with no
    // script and facing the camera.
    entity->LoadScript(scriptFile);
    return entity;
}

namespace {
void MakeZoneItemEntity(CThingList* list, std::unique_ptr<ItemRecord> item) {
    CThingList* target = list ? list : g_engine.thingList;
    // With neither a given list nor the engine's, no entity is made and the record is released on
    // return.
    CEntItem* entity = target ? CreateItemEntity(*target, std::move(item)) : nullptr;
    // Made while the engine runs: its device objects at once (a mesh loads).
    if (entity && g_engine.engineRunning) entity->InitDeviceObjects();
}
}  // namespace

void InstallItemEntityMaker() { SetItemEntityMaker(MakeZoneItemEntity); }
