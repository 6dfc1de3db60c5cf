#include "web/wke_args.h"

#include "web/wke_engine.h"

// An absent or undefined argument reads as an empty text, never "undefined".
std::wstring WkeTextArg(jsExecState es, int index)
{
    const WkeApi& api = Wke();
    if (api.jsArg == nullptr)
        return L"";
    const jsValue value = api.jsArg(es, index);
    if (api.jsUndefined != nullptr && value == api.jsUndefined())
        return L"";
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
    return api.jsArg != nullptr && api.jsToInt != nullptr ? api.jsToInt(es, api.jsArg(es, index)) : 0;
}

jsValue WkeUndefined()
{
    const WkeApi& api = Wke();
    return api.jsUndefined != nullptr ? api.jsUndefined() : 0;
}
