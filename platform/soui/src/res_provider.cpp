/*
 * Finds resources by type and name, ignoring case, from either an embedded table indexed at
 * construction or a folder whose subfolders are types and whose files are names with the extension
 * ignored. Both providers answer HasResource and return the raw bytes from GetRawBuffer.
 */
#include "soui/res_provider.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "soui/values.h"

namespace SOUI {

namespace {

// Both parts are lowercased, so "Img","Logo" and "img","logo" give the same key, "img:logo".
std::wstring Key(const std::wstring& type, const std::wstring& name) { return ToLower(type) + L":" + ToLower(name); }

} // namespace

// Splits at the first colon and needs text on both sides; later colons stay in the name, so
// "img:a:b" gives type "img", name "a:b".
bool SplitResourceId(const std::wstring& id, std::wstring& type, std::wstring& name)
{
    const size_t colon = id.find(L':');
    if (colon == std::wstring::npos || colon == 0 || colon + 1 == id.size())
        return false;
    type = id.substr(0, colon);
    name = id.substr(colon + 1);
    return true;
}

// The table must outlive the provider, since entry pointers are stored; a later entry with the
// same key replaces an earlier one.
SResProviderEmbedded::SResProviderEmbedded(const EmbeddedResource* table, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        m_index[Key(S_U82W(table[i].type), S_U82W(table[i].name))] = &table[i];
}

bool SResProviderEmbedded::HasResource(const std::wstring& type, const std::wstring& name)
{
    return m_index.count(Key(type, name)) != 0;
}

bool SResProviderEmbedded::GetRawBuffer(const std::wstring& type, const std::wstring& name, std::string& out)
{
    auto it = m_index.find(Key(type, name));
    if (it == m_index.end())
        return false;
    // The bytes are copied out of the table entry.
    out.assign(reinterpret_cast<const char*>(it->second->data), it->second->size);
    return true;
}

SResProviderFiles::SResProviderFiles(std::string folder) : m_folder(std::move(folder)) {}

// Returns the first match in directory iteration order, which is unspecified, so when logo.png and
// logo.svg both exist either may win. A filesystem error stops the scan and leaves the result
// empty.
std::string SResProviderFiles::Find(const std::wstring& type, const std::wstring& name) const
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::wstring wantType = ToLower(type), wantName = ToLower(name);
    for (const auto& dir : fs::directory_iterator(m_folder, ec)) {
        if (!dir.is_directory(ec) || ToLower(S_U82W(dir.path().filename().string())) != wantType)
            continue;
        for (const auto& file : fs::directory_iterator(dir.path(), ec))
            if (file.is_regular_file(ec) && ToLower(S_U82W(file.path().stem().string())) == wantName)
                return file.path().string();
    }
    return {};
}

bool SResProviderFiles::HasResource(const std::wstring& type, const std::wstring& name)
{
    return !Find(type, name).empty();
}

bool SResProviderFiles::GetRawBuffer(const std::wstring& type, const std::wstring& name, std::string& out)
{
    const std::string path = Find(type, name);
    if (path.empty())
        return false;
    // Reads the whole file in binary mode.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

} // namespace SOUI
