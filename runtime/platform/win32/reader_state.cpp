// The record the screen's objects share, and the text helpers they all
// use: kept apart from the objects themselves, so that the client object,
// the UI Automation provider and the announcements each depend on it alone
// and never on one another's files.
#include "runtime/platform/win32/reader_state.h"

win32_reader& win32_reader_state()
{
    static win32_reader reader;
    return reader;
}

std::u16string win32_reader_text()
{
    const win32_reader& reader = win32_reader_state();
    return reader.have_screen ? reader_utf16(reader.screen, 0, reader_length(reader.screen)) : u"";
}

BSTR win32_reader_bstr(const std::u16string& text)
{
    static_assert(sizeof(char16_t) == sizeof(OLECHAR));
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
}
