/*
 * Turns a jsoncpp value into UTF-8 text through a StreamWriterBuilder, and turns a wide text into
 * its quoted, escaped JSON string form.
 */
#include "json/json_writer.h"

#include <memory>
#include <sstream>

#include "text/convert.h"

std::string WriteJsonText(const Json::Value& value, bool styled)
{
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    if (!styled)
        builder["indentation"] = "";
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    std::ostringstream out;
    writer->write(value, &out);
    return out.str();
}

std::wstring JsonStringText(const std::wstring& text)
{
    return Utf8ToUnicode(WriteJsonText(UnicodeToUtf8(text), false));
}
