#pragma once
// The MathPlayer plug-in of the browser control: registered whenever the browser engine is
// installed. The engine lays MathML out itself; the plug-in's part is a script that the control
// runs in every page it loads, which acts only in a page that holds the plug-in's object.
#include "win/ComBase.h"

inline constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
using LPCOLESTR = const OLECHAR*;

// The class of "MathPlayer.Factory.1" while the plug-in is registered; REGDB_E_CLASSNOTREG for
// it otherwise and for every other program identifier.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);

namespace KvoWin {

// The plug-in's class, as pages name it ("clsid:32F66A20-7614-11D4-BD11-00104BD3F987").
inline constexpr CLSID CLSID_MathPlayer = {0x32F66A20, 0x7614, 0x11D4, {0xBD, 0x11, 0x00, 0x10, 0x4B, 0xD3, 0xF9, 0x87}};

// The script: in a page with an object of the plug-in's class it puts the object back into the
// head (the engine's parser moves it into the body) and turns every element of the "m" prefix
// into the MathML element of that local name, with its attributes and children; elsewhere it
// does nothing. Its value tells whether it acted.
const char* mathPlayerPluginScript();

}  // namespace KvoWin
