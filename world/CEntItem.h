// The scripted world object: an entity built from an item record and the
// class template it names (model, base scale, facing mode, script), or made
// bare to run a script. It owns at most one script in the script engine,
// whose int "I_MY_ID" holds the entity's id: "ONCREATE" and "MAIN" run on
// its first think, its wait is polled on later thinks, "ONHIT" and
// "ONTOUCH" answer touches, "ONKILL" runs when it is destroyed.
#pragma once

#include <cstdint>
#include <memory>

#include "world/CEnt.h"

struct ItemRecord;
class CScript;
class CThingList;

class CEntItem : public CEnt {
public:
    CEntItem();
    // Runs "ONKILL" and deletes the script; frees the item record.
    ~CEntItem() override;

    void Think() override;
    void HandleMessage(const ThingMessage& message, void* parameter) override;

    // Builds the entity from the record (taking it), or with null from the
    // record it holds; with neither logs "Can't reinit item, item not set!".
    // The entity should be in the scene list already, so its script sees
    // its id.
    void InitFromItem(std::unique_ptr<ItemRecord> item);
    // A new script with "i_my_id" = the entity's id, then the file; the
    // index, or -1 (nothing kept) when the file does not load.
    int LoadScript(const char* file);
    // Runs the function (looked up in upper case) at once.
    void RunFunction(const char* name);
    // Position, direction (the target direction) and scale (divided by the
    // template's base scale on the axes where that is not 0) into the record.
    void SaveToItem();
    // The static flag (mirrored into the record): a static entity skips the
    // movement step and only rebuilds its matrix; its physics mode is kept.
    void SetStatic(bool on);
    void SetScaleByClass(float x, float y, float z);
    void SetUniformScaleByClass(float s);
    void SetOnHit(bool on) { onHit = on; }
    void SetOnTouch(bool on) { onTouch = on; }

    int GetScriptIndex() const { return scriptIndex; }
    bool IsStatic() const { return isStatic; }
    bool HasClassTemplate() const { return hasTemplate; }
    int GetFacing() const { return facing; }
    ItemRecord* GetItem() const { return item.get(); }
    const D3DXVECTOR3& GetBaseScale() const { return baseScale; }

private:
    void ShowUnknown();
    void ApplyTemplate(uint32_t classId, int templateIndex);
    void ApplyRecordPlacement();
    void RunScriptStep();
    void Touch(const TouchQuery& query);
    void Save(void* file);
    // Our script when it still exists (null otherwise).
    CScript* OwnScript() const;

    int scriptIndex = -1;
    uint32_t scriptSerial = 0;  // tells our script from a later one at a reused index
    bool firstThink = false;
    bool onHit = false;
    bool onTouch = false;
    bool isStatic = false;
    std::unique_ptr<ItemRecord> item;
    // What the entity took from its class template (copied, so the item
    // database may change under it).
    bool hasTemplate = false;
    int facing = 0;
    D3DXVECTOR3 baseScale{1, 1, 1};
};

// Creates an item entity for the record in the list and builds it there
// (the record is taken). Null, logged, while the list is being torn down.
CEntItem* CreateItemEntity(CThingList& list, std::unique_ptr<ItemRecord> item);
// A bare item entity in the list running the script file (no class).
CEntItem* CreateScriptEntity(CThingList& list, const char* scriptFile);
// Makes the zone objects reader create item entities (in the list it is
// given, else the engine's scene list). Called once at set-up.
void InstallItemEntityMaker();
