#pragma once
// Resource providers: raw resource data addressed by type and name, e.g.
// "LAYOUT:XML_MAINWND". Keys compare without regard to case.

#include <cstddef>
#include <map>
#include <string>

#include "soui/ref.h"
#include "soui/types.h"

namespace SOUI {

// One entry of a table the build generates from the resources folder.
struct EmbeddedResource {
    const char* type;
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

class IResProvider : public IObjRef {
public:
    virtual bool HasResource(const std::wstring& type, const std::wstring& name) = 0;
    // Fills `out` with the resource's bytes; false when it is not here.
    virtual bool GetRawBuffer(const std::wstring& type, const std::wstring& name, std::string& out) = 0;
};

// Resources compiled into the program.
class SResProviderEmbedded : public TObjRefImpl<IResProvider> {
public:
    SResProviderEmbedded(const EmbeddedResource* table, std::size_t count);
    bool HasResource(const std::wstring& type, const std::wstring& name) override;
    bool GetRawBuffer(const std::wstring& type, const std::wstring& name, std::string& out) override;

private:
    std::map<std::wstring, const EmbeddedResource*> m_index;
};

// Resources in a folder laid out as <folder>/<TYPE>/<name>.<ext>.
class SResProviderFiles : public TObjRefImpl<IResProvider> {
public:
    explicit SResProviderFiles(std::string folder);
    bool HasResource(const std::wstring& type, const std::wstring& name) override;
    bool GetRawBuffer(const std::wstring& type, const std::wstring& name, std::string& out) override;

private:
    std::string Find(const std::wstring& type, const std::wstring& name) const;
    std::string m_folder;
};

// Splits "TYPE:name" into its parts; false when there is no colon or either part is empty.
bool SplitResourceId(const std::wstring& id, std::wstring& type, std::wstring& name);

} // namespace SOUI
