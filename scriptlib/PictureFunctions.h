// Script functions of the 2D interface: pictures, buttons, meters, text
// inputs and the mouse pointer are created here, placed, layered, given
// timers, triggers, fast texts and text colours; meters are read and moved;
// a graphic is loaded ahead of its first use and a fast font is added. The
// things do the work (interface/); every message goes to the error log.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void PreloadGraphic(CScriptPassVars* block);
void CreateEntPic(CScriptPassVars* block);
void CreateEntPicMeter(CScriptPassVars* block);
void CreateEntMouse(CScriptPassVars* block);
void CreateEntButton(CScriptPassVars* block);
void CreatePicInput(CScriptPassVars* block);
void EntPicSetTrigger(CScriptPassVars* block);
void EntPicInputSetTrigger(CScriptPassVars* block);
void EntSetXY(CScriptPassVars* block);
void EntSetLayer(CScriptPassVars* block);
void EntSetResAdjust(CScriptPassVars* block);
void EntSetFastText(CScriptPassVars* block);
void EntSetPicTimer(CScriptPassVars* block);
void EntSetPicTime(CScriptPassVars* block);
void EntGetPicTime(CScriptPassVars* block);
void WaitForPicTimer(CScriptPassVars* block);
void AddFastFont(CScriptPassVars* block);
void EntSetPicTextColor(CScriptPassVars* block);
void EntMeterMod(CScriptPassVars* block);
void EntMeterSet(CScriptPassVars* block);
void EntMeterGet(CScriptPassVars* block);

}  // namespace scriptlib
