#pragma once
// The counting and interface look-up that every COM object of the stand-ins shares.
#include <atomic>

#include "win/ComBase.h"

namespace KvoWin {

// A COM object with one or more interfaces, the first of which is its IUnknown; `offered` names
// the interface it has for an identifier (null: none). It starts with one reference, for its
// maker, and deletes itself when the last one goes.
template <class First, class... Rest>
class ComMultiObject : public First, public Rest... {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = riid == IID_IUnknown ? static_cast<First*>(this) : offered(riid);
        if (!*object)
            return E_NOINTERFACE;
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
    ComMultiObject() = default;
    ~ComMultiObject() override = default;
    virtual void* offered(REFIID riid) = 0;

private:
    std::atomic<ULONG> refs_{1};
};

// A COM object that offers `Interface` (identifier `interfaceId`) and IUnknown.
template <class Interface, const IID& interfaceId>
class ComObject : public ComMultiObject<Interface> {
protected:
    ComObject() = default;
    ~ComObject() override = default;

private:
    void* offered(REFIID riid) override { return riid == interfaceId ? static_cast<Interface*>(this) : nullptr; }
};

}  // namespace KvoWin
