#include "win/MathPlayerPlugin.h"

#include "win/BrowserBackend.h"

namespace {

constexpr char16_t kProgId[] = u"MathPlayer.Factory.1";

constexpr const char* kScript = R"((() => {
  const object = document.querySelector('object[classid="clsid:32F66A20-7614-11D4-BD11-00104BD3F987" i]');
  if (!object) return false;
  document.head.appendChild(object);
  const mathml = 'http://www.w3.org/1998/Math/MathML';
  const rewrite = (node) => {
    for (const child of Array.from(node.childNodes)) rewrite(child);
    if (node.nodeType !== Node.ELEMENT_NODE || !node.localName.startsWith('m:')) return;
    const element = document.createElementNS(mathml, node.localName.slice(2));
    for (const a of Array.from(node.attributes)) element.setAttribute(a.name, a.value);
    while (node.firstChild) element.appendChild(node.firstChild);
    node.replaceWith(element);
  };
  rewrite(document.body);
  return true;
})())";

}  // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (!progId || !clsid)
        return E_INVALIDARG;
    if (std::u16string_view(progId) != kProgId || !KvoWin::browserEngineInstalled())
        return REGDB_E_CLASSNOTREG;
    *clsid = KvoWin::CLSID_MathPlayer;
    return S_OK;
}

const char* KvoWin::mathPlayerPluginScript() { return kScript; }
