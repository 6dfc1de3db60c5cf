/*
 * Reads arguments and values from the engine through the bound WkeApi pointers. Each helper checks
 * its pointers first and answers an empty text, 0 or 0 for undefined when the engine or a function
 * is missing.
 */
#include "web/wke_args.h"

#include "web/wke_engine.h"
#include "win/utf8.h"

// An absent or undefined argument reads as an empty text, never "undefined".
std::wstring WkeTextArg(jsExecState es, int index)
{
    const WkeApi& api = Wke();
    if (api.jsArg == nullptr)
        return L"";
    const jsValue value = api.jsArg(es, index);
    if (api.jsUndefined != nullptr && value == api.jsUndefined())
        return L"";
    // The temporary wide string is preferred and jsToStringW is the fallback. A null result reads
    // as empty.
    const wchar_t* text = nullptr;
    if (api.jsToTempStringW != nullptr)
        text = api.jsToTempStringW(es, value);
    else if (api.jsToStringW != nullptr)
        text = api.jsToStringW(es, value);
    return text != nullptr ? text : L"";
}

int WkeIntArg(jsExecState es, int index)
{
    const WkeApi& api = Wke();
    // Without jsArg or jsToInt the result is 0. Otherwise the engine converts whatever value jsArg
    // gives for the index.
    return api.jsArg != nullptr && api.jsToInt != nullptr ? api.jsToInt(es, api.jsArg(es, index)) : 0;
}

jsValue WkeUndefined()
{
    const WkeApi& api = Wke();
    return api.jsUndefined != nullptr ? api.jsUndefined() : 0;
}

std::wstring WkeText(wkeString text)
{
    const WkeApi& api = Wke();
    const wchar_t* value = api.wkeToStringW != nullptr ? api.wkeToStringW(text) : nullptr;
    return value != nullptr ? value : L"";
}

std::wstring WkeViewAddress(wkeWebView view)
{
    const WkeApi& api = Wke();
    const char* address = api.wkeGetURL != nullptr && view != nullptr ? api.wkeGetURL(view) : nullptr;
    // The engine gives the address as UTF-8, which is widened here. A null view or address gives
    // empty.
    return address != nullptr ? win::FromUtf8(address) : L"";
}
