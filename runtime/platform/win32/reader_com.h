// IUnknown for the screen's COM objects. Each lives as long as the
// process, so its reference count only answers; readers in other
// processes hold their references through COM's stubs, which may release
// them from COM's own threads.
#pragma once

#include <windows.h>

#include <atomic>

template <typename Interface>
struct reader_com_object : Interface {
    // The interface's id, and one more it answers for (the one it derives
    // from, or its own again).
    reader_com_object(const IID& own, const IID& also) : own_id(own), also_id(also) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (id == IID_IUnknown || id == own_id || id == also_id) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    const IID& own_id;
    const IID& also_id;
    // Writers: the window thread and COM's threads.
    std::atomic<ULONG> references{1};
};
