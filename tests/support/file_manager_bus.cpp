/*
 * Wraps a RecordingBus that, when asked, serves the FileManager1 ShowItems method and answers
 * every call with the text "()". Requests parses the recorded calls' parameter text back into URIs
 * and a startup id, so read it after WaitForRequests.
 */
#include "file_manager_bus.h"

#include <gio/gio.h>

namespace {

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startup_id" direction="in"/>
    </method>
  </interface>
</node>)";

} // namespace

FileManagerBus::FileManagerBus(bool withFileManager)
    : m_bus(withFileManager ? std::make_unique<RecordingBus>(
                                  "org.freedesktop.FileManager1",
                                  std::vector<RecordingBus::Object>{{"/org/freedesktop/FileManager1", kIntrospection}},
                                  [](const RecordingBus::Call&) { return std::string("()"); })
                            : std::make_unique<RecordingBus>())
{
}

std::vector<FileManagerBus::Request> FileManagerBus::Requests()
{
    std::vector<Request> requests;
    for (const RecordingBus::Call& call : m_bus->Calls()) {
        // Each call's parameters are held as text; any that do not parse as "(ass)" are skipped.
        GVariant* parameters =
            g_variant_parse(G_VARIANT_TYPE("(ass)"), call.parameters.c_str(), nullptr, nullptr, nullptr);
        if (parameters == nullptr)
            continue;
        Request request;
        GVariantIter* uris = nullptr;
        const gchar* startupId = nullptr;
        // "&s" borrows startupId from parameters, so it is copied before the unref below.
        g_variant_get(parameters, "(as&s)", &uris, &startupId);
        const gchar* uri = nullptr;
        // Each borrowed uri is copied into a std::string by emplace_back.
        while (g_variant_iter_next(uris, "&s", &uri))
            request.uris.emplace_back(uri);
        g_variant_iter_free(uris);
        request.startupId = startupId;
        g_variant_unref(parameters);
        requests.push_back(std::move(request));
    }
    return requests;
}
