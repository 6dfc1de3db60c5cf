/*
 * Splits an urlencoded body on '&', splits each piece at its first '=' and decodes both halves
 * with a local helper that turns '+' into a blank and "%XX" into one byte. FormField scans the
 * parsed list for a name.
 */
#include "form_fields.h"

#include <cstdlib>

namespace {

std::string Decode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            // Skips the two hex digits just read, and the loop's ++i moves past them. For example,
            // "a%20b" becomes "a b".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // The empty check keeps an empty body from giving one empty field. A trailing '&' still gives
    // one ("", "") pair, because start then equals size.
    while (start <= body.size() && !body.empty()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        // Only the first '=' splits, so "k=a=b" gives the value "a=b". A piece without '=' gets an
        // empty value.
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos)
            fields.emplace_back(Decode(pair), "");
        else
            fields.emplace_back(Decode(pair.substr(0, equals)), Decode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

std::string FormField(const std::string& body, const std::string& key)
{
    // With duplicate names the first one sent wins.
    for (const auto& [name, value] : ParseForm(body))
        if (name == key)
            return value;
    return "<missing>";
}
