#pragma once
// The counting and interface look-up that every COM object of the stand-ins shares.
#include <atomic>

#include "win/ComBase.h"

namespace KvoWin {

// A COM object that offers `Interface` (identifier `interfaceId`) and IUnknown. It starts with
// one reference, for its maker, and deletes itself when the last one goes.
template <class Interface, const IID& interfaceId>
class ComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!(riid == IID_IUnknown || riid == interfaceId))
            return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    ~ComObject() override = default;

private:
    std::atomic<ULONG> refs_{1};
};

}  // namespace KvoWin
