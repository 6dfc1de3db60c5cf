/*
 * Finds the first reference in an SVG text to something outside the document. It parses the text
 * with pugixml, keeping processing instructions, and walks every node in document order. It stops
 * at an xml-stylesheet instruction's href, or at any href attribute of an element other than a
 * link, whose target is neither a fragment nor a data: address. It returns "" when nothing is
 * found or the text does not parse.
 */
#include "svg_references.h"

#include <cctype>
#include <cstring>

#include <pugixml.hpp>

namespace imaging {
namespace {

// Only the text is lowered, so `prefix` must be written in lower case; "DATA:x" then matches
// "data:".
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

std::string Trimmed(const char* value)
{
    std::string text = value;
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    // Spaces, tabs, CR and LF go from both ends; a value of nothing but these gives "".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Fragments name an element of the same document; data: addresses carry
// their content inline.
bool Outside(const std::string& target)
{
    // An empty target counts as inside, so href="" is never reported.
    return !target.empty() && target[0] != '#' && !StartsWithNoCase(target, "data:");
}

bool IsHref(const char* name)
{
    // Only the part after the last colon is compared, so "href" and "xlink:href" both match, while
    // "hrefs" does not.
    const char* colon = std::strrchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, "href") == 0;
}

const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// The href="..." pseudo-attribute of a style sheet instruction.
std::string StyleSheetTarget(const char* value)
{
    const std::string text = value;
    // The first "href" anywhere in the instruction is taken, then the next quote after it and the
    // same kind of quote closing it: type="text/css" href=" a.css " gives "a.css".
    const size_t at = text.find("href");
    if (at == std::string::npos)
        return "";
    const size_t quote = text.find_first_of("\"'", at);
    if (quote == std::string::npos)
        return "";
    const size_t end = text.find(text[quote], quote + 1);
    return end == std::string::npos ? "" : Trimmed(text.substr(quote + 1, end - quote - 1).c_str());
}

struct Finder : pugi::xml_tree_walker {
    std::string found;
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pi && std::strcmp(node.name(), "xml-stylesheet") == 0) {
            const std::string target = StyleSheetTarget(node.value());
            if (Outside(target))
                found = target;
        } else if (node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), "a") != 0) {
            // A link's target is only followed by a reader who clicks it.
            for (const pugi::xml_attribute& attribute : node.attributes())
                if (IsHref(attribute.name())) {
                    const std::string target = Trimmed(attribute.value());
                    if (Outside(target)) {
                        found = target;
                        break;
                    }
                }
        }
        // Returning false stops the walk, so `found` keeps the first outside reference in document
        // order.
        return found.empty();
    }
};

} // namespace

std::string FindOutsideReference(const char* text, size_t size)
{
    pugi::xml_document document;
    // pugixml's default parse drops processing instructions, and the style sheet instruction would
    // then never be seen.
    if (!document.load_buffer(text, size, pugi::parse_default | pugi::parse_pi))
        return "";
    Finder finder;
    document.traverse(finder);
    return finder.found;
}

} // namespace imaging
