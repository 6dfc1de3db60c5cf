// A bound name becomes, in the main frame of every view, a page function
// that hands its call to the engine's own script world, which posts the
// arguments (as an array) to a script message handler of the same name;
// the handler calls the native function with an execution state that lives
// for that call. The handlers exist only in that world, and its script only
// in the main frame: a frame inside the page (another site's above all)
// reaches neither.

#include "js_bridge.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exports.h"
#include "text.h"
#include "win/utf8.h"

namespace node {
namespace {

struct Binding {
    void* function = nullptr;
    void* param = nullptr;
    bool withParam = false; // wkeJsBindFunction's kind
};

std::map<std::string, Binding>& Bindings()
{
    static std::map<std::string, Binding> bindings;
    return bindings;
}

// jsValue handles index `values` from 1; 0 is undefined.
struct ExecState {
    wkeWebView view = nullptr;
    JSCValue* args = nullptr;
    std::vector<JSCValue*> values;
    std::deque<std::wstring> texts;

    ~ExecState()
    {
        for (JSCValue* value : values)
            g_object_unref(value);
    }
};

constexpr jsValue kUndefined = 0;

JSCValue* ValueOf(jsExecState es, jsValue value)
{
    auto* state = static_cast<ExecState*>(es);
    if (state == nullptr || value <= 0 || static_cast<std::size_t>(value) > state->values.size())
        return nullptr;
    return state->values[static_cast<std::size_t>(value) - 1];
}

struct HandlerData {
    std::uint64_t viewId;
    std::string name;
};

void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* handler = static_cast<HandlerData*>(data);
    wkeWebView view = FindView(handler->viewId);
    auto found = Bindings().find(handler->name);
    if (view == nullptr || found == Bindings().end() || found->second.function == nullptr)
        return;
    const Binding binding = found->second;
    ExecState state;
    state.view = view;
    JSCValue* args = webkit_javascript_result_get_js_value(result);
    state.args = args != nullptr && jsc_value_is_array(args) ? args : nullptr;
    if (binding.withParam)
        reinterpret_cast<wkeJsNativeFunction>(binding.function)(&state, binding.param);
    else
        reinterpret_cast<jsNativeFunction>(binding.function)(&state);
}

// The engine's script world, and the event by which the page's functions
// reach it: the page's document carries the call to the world's listener
// as JSON text (only text crosses between worlds).
constexpr const char* kBridgeWorld = "wke-bridge";
constexpr const char* kCallEvent = "wke-native-call";

std::string RelaySource()
{
    return std::string("(function(){var handlers=window.webkit.messageHandlers;"
                       "document.addEventListener('") +
           kCallEvent +
           "',function(e){if(typeof e.detail!=='string')return;var m;"
           "try{m=JSON.parse(e.detail);}catch(x){return;}"
           "if(!Array.isArray(m)||typeof m[0]!=='string'||!Array.isArray(m[1]))return;"
           "var h=handlers[m[0]];if(h&&typeof h.postMessage==='function')h.postMessage(m[1]);},true);})();";
}

WebKitUserScript* MainFrameScript(const std::string& source, const char* world)
{
    return world == nullptr
               ? webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)
               : webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
}

void AddBinding(wkeWebView view, const std::string& name)
{
    if (view->boundHandlers.count(name) != 0 || !webkit_user_content_manager_register_script_message_handler_in_world(
                                                    view->content, name.c_str(), kBridgeWorld))
        return; // already there
    const std::string signal = "script-message-received::" + name;
    view->boundHandlers[name] = g_signal_connect_data(
        view->content, signal.c_str(), G_CALLBACK(OnMessage), new HandlerData{view->id, name},
        [](gpointer data, GClosure*) { delete static_cast<HandlerData*>(data); }, GConnectFlags(0));
    const std::string literal = JsStringLiteral(name);
    const std::string source = "window[" + literal + "]=function(...a){document.dispatchEvent(new CustomEvent('" +
                               kCallEvent + "',{detail:JSON.stringify([" + literal +
                               ",a.map(function(v){return v===undefined?null:v;})])}));};";
    WebKitUserScript* script = MainFrameScript(source, nullptr);
    webkit_user_content_manager_add_script(view->content, script);
    view->boundScripts[name] = script;
}

void RemoveBinding(wkeWebView view, const std::string& name)
{
    auto script = view->boundScripts.find(name);
    if (script != view->boundScripts.end()) {
        webkit_user_content_manager_remove_script(view->content, script->second);
        webkit_user_script_unref(script->second);
        view->boundScripts.erase(script);
    }
    auto handler = view->boundHandlers.find(name);
    if (handler != view->boundHandlers.end()) {
        g_signal_handler_disconnect(view->content, handler->second);
        webkit_user_content_manager_unregister_script_message_handler_in_world(view->content, name.c_str(),
                                                                               kBridgeWorld);
        view->boundHandlers.erase(handler);
    }
}

// A null function unbinds the name from every view.
void Bind(const char* name, Binding binding)
{
    if (name == nullptr || *name == 0)
        return;
    if (binding.function == nullptr) {
        if (Bindings().erase(name) != 0)
            ForEachView([&](wkeWebView view) { RemoveBinding(view, name); });
        return;
    }
    const bool isNew = Bindings().count(name) == 0;
    Bindings()[name] = binding;
    if (isNew)
        ForEachView([&](wkeWebView view) { AddBinding(view, name); });
}

} // namespace

void AddBindingsTo(wkeWebView view)
{
    WebKitUserScript* relay = MainFrameScript(RelaySource(), kBridgeWorld);
    webkit_user_content_manager_add_script(view->content, relay);
    webkit_user_script_unref(relay);
    for (const auto& [name, binding] : Bindings())
        AddBinding(view, name);
}

void ForgetBindings(wkeWebView view)
{
    for (auto& [name, script] : view->boundScripts)
        webkit_user_script_unref(script);
    view->boundScripts.clear();
    view->boundHandlers.clear();
}

void ClearBindings() { Bindings().clear(); }

} // namespace node

using namespace node;

NODE_EXPORT void jsBindFunction(const char* name, void* function, unsigned int)
{
    Bind(name, Binding{function, nullptr, false});
}

NODE_EXPORT void wkeJsBindFunction(const char* name, void* function, void* param, unsigned int)
{
    Bind(name, Binding{function, param, true});
}

NODE_EXPORT wkeWebView jsGetWebView(jsExecState es)
{
    return es != nullptr ? static_cast<ExecState*>(es)->view : nullptr;
}

// An argument the page did not pass is undefined.
NODE_EXPORT jsValue jsArg(jsExecState es, int index)
{
    auto* state = static_cast<ExecState*>(es);
    if (state == nullptr || state->args == nullptr || index < 0)
        return kUndefined;
    JSCValue* length = jsc_value_object_get_property(state->args, "length");
    const int count = jsc_value_to_int32(length);
    g_object_unref(length);
    if (index >= count)
        return kUndefined;
    state->values.push_back(jsc_value_object_get_property_at_index(state->args, static_cast<unsigned>(index)));
    return static_cast<jsValue>(state->values.size());
}

NODE_EXPORT int jsToInt(jsExecState es, jsValue value)
{
    JSCValue* v = ValueOf(es, value);
    return v != nullptr ? jsc_value_to_int32(v) : 0;
}

// Undefined and null read as an empty text; the text lives until the call ends.
NODE_EXPORT const wchar_t* jsToTempStringW(jsExecState es, jsValue value)
{
    auto* state = static_cast<ExecState*>(es);
    if (state == nullptr)
        return L"";
    JSCValue* v = ValueOf(es, value);
    if (v == nullptr || jsc_value_is_undefined(v) || jsc_value_is_null(v))
        return L"";
    char* utf8 = jsc_value_to_string(v);
    state->texts.push_back(win::FromUtf8(utf8));
    g_free(utf8);
    return state->texts.back().c_str();
}

NODE_EXPORT const wchar_t* jsToStringW(jsExecState es, jsValue value) { return jsToTempStringW(es, value); }

NODE_EXPORT jsValue jsUndefined() { return kUndefined; }

// The script's result is not wanted.
NODE_EXPORT jsValue wkeRunJSW(wkeWebView view, const wchar_t* script)
{
    if (!IsLiveView(view) || script == nullptr)
        return kUndefined;
    webkit_web_view_evaluate_javascript(EnsureWeb(view), win::ToUtf8(script).c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    return kUndefined;
}
