// The screen's UI Automation provider (reader_automation.cpp), and what
// the system's headers do not declare of it.
#pragma once

#include <windows.h>
#include <oleacc.h>
// Not <uiautomation.h>: its core API header names a parameter `new`,
// which C++ cannot compile. These two have the interfaces and the ids.
#include <uiautomationclient.h>
#include <uiautomationcore.h>

constexpr CONTROLTYPEID TEXT_CONTROL_TYPE = 50020;  // UIA_TextControlTypeId
constexpr LONG LIVE_SETTING_POLITE = 1;             // LiveSetting's Polite

// The value pattern's interface.
MIDL_INTERFACE("c7935180-6fb3-4201-b174-7df73adbf64a")
value_provider_interface : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) = 0;
};
constexpr IID IID_value_provider = {0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};

// The game window's provider; lives as long as the process.
IRawElementProviderSimple* win32_automation_provider();
