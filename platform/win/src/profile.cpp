/*
 * Implements the private-profile calls over INI files that are read and rewritten whole. Both
 * calls load the file under the profile lock through ReadIni, which takes the encoding from a
 * byte-order mark (or the ANSI code page without one) and splits the text into lines that keep
 * their own endings. Find then locates the section and key without regard to case. A write edits
 * or inserts lines, then Serialise rebuilds the bytes in the encoding the file was read in, and
 * ReplaceFile swaps in a complete new file by rename. Untouched lines, their endings and the
 * file's encoding thus survive a write.
 */
#include "win/profile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/codepage.h"
#include "win/file.h"
#include "win/utf8.h"

namespace {

// Set from the byte-order mark on reading and reused on writing; a file that does not exist yet
// keeps Ansi.
enum class Encoding { Ansi, Utf8Bom, Utf16Le };

struct Line {
    std::wstring text;
    std::wstring ending; // "\r\n", "\n", "\r" or "" for a last line without one
};

struct IniFile {
    Encoding encoding = Encoding::Ansi;
    std::vector<Line> lines;
};

// Profile files are read and rewritten whole; one writer at a time.
std::mutex& ProfileMutex()
{
    // A function-local static is built on first use, so the lock exists whenever a profile call
    // first runs.
    static std::mutex mutex;
    return mutex;
}

std::wstring Decode(UINT page, const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const int length = static_cast<int>(bytes.size());
    // The explicit length means no terminator is counted, unlike a -1 length. A failed conversion
    // gives 0 and thus an empty string.
    const int needed = MultiByteToWideChar(page, 0, bytes.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    if (needed > 0)
        MultiByteToWideChar(page, 0, bytes.data(), length, out.data(), needed);
    return out;
}

std::string Encode(UINT page, const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(needed), '\0');
    if (needed > 0)
        WideCharToMultiByte(page, 0, text.data(), length, out.data(), needed, nullptr, nullptr);
    return out;
}

std::wstring DecodeUtf16Le(const std::string& bytes, std::size_t from)
{
    std::wstring out;
    // Pairs bytes low byte first; an odd final byte is dropped.
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const auto low = static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 2]) |
                                                   (static_cast<unsigned char>(bytes[i + 3]) << 8));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one wchar_t.
                out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate that is not part of a valid pair becomes U+FFFD.
        out += (unit >= 0xD800 && unit <= 0xDFFF) ? L'\xFFFD' : static_cast<wchar_t>(unit);
    }
    return out;
}

void PutUnit(char32_t unit, std::string& out)
{
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

std::string EncodeUtf16Le(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (wchar_t c : text) {
        auto code = static_cast<char32_t>(c);
        // Values past U+10FFFF and lone surrogates cannot be written in UTF-16, so they become
        // U+FFFD.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        if (code >= 0x10000) {
            code -= 0x10000;
            // The inverse of the decoding: 0x1F600 minus 0x10000 is 0xF600, and its top ten bits
            // 0x3D and low ten bits 0x200 give D83D DE00.
            PutUnit(0xD800 + (code >> 10), out);
            PutUnit(0xDC00 + (code & 0x3FF), out);
        } else {
            PutUnit(code, out);
        }
    }
    return out;
}

std::vector<Line> SplitLines(const std::wstring& text)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) {
            lines.push_back({text.substr(start), L""});
            break;
        }
        const std::size_t endingLength =
            (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1;
        lines.push_back({text.substr(start, end - start), text.substr(end, endingLength)});
        start = end + endingLength;
    }
    return lines;
}

// What stands at an INI file's name.
enum class Found {
    Nothing,    // no file, or a link: a link is replaced on writing, never followed
    File,       // a regular file, read whole
    Unreadable, // anything else, or a file that cannot be read: left alone
};

// Reads the file at `path` without following a link at its name or waiting
// on a pipe put there.
Found ReadIniBytes(const std::string& path, std::string& bytes)
{
    const int fd = win::OpenRegularFile(path, false);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? Found::Nothing : Found::Unreadable;
    char buffer[16384];
    ssize_t got = 0;
    // Reads until end of file, retrying reads that a signal interrupts; got is 0 only after a
    // clean end, so any other read error counts as unreadable.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return got == 0 ? Found::File : Found::Unreadable;
}

Found ReadIni(const std::string& path, IniFile& ini)
{
    std::string bytes;
    const Found found = ReadIniBytes(path, bytes);
    if (found != Found::File)
        return found;
    std::wstring text;
    // The UTF-16LE mark is checked first; bytes with neither mark are taken as ANSI and are
    // written back that way.
    if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) {
        ini.encoding = Encoding::Utf16Le;
        text = DecodeUtf16Le(bytes, 2);
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        ini.encoding = Encoding::Utf8Bom;
        text = win::FromUtf8(std::string_view(bytes).substr(3));
    } else {
        text = Decode(CP_ACP, bytes);
    }
    ini.lines = SplitLines(text);
    return Found::File;
}

std::string Serialise(const IniFile& ini)
{
    std::wstring text;
    for (const Line& line : ini.lines)
        text += line.text + line.ending;
    switch (ini.encoding) {
    case Encoding::Utf16Le:
        // The mark that reading dropped is put back, so the file keeps its form.
        return "\xFF\xFE" + EncodeUtf16Le(text);
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + win::ToUtf8(text);
    case Encoding::Ansi:
        break;
    }
    return Encode(CP_ACP, text);
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so the loop continues from where it stopped;
        // any error gives false.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// A name for a new file in the folder that nobody holds yet; -1 when none
// could be made.
int CreateTemporaryIn(int folder, const std::string& name, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t salt = 0;
        // If random bytes cannot be had, the process id and attempt number still give a different
        // name on each try.
        if (::getrandom(&salt, sizeof salt, 0) != static_cast<ssize_t>(sizeof salt))
            salt = static_cast<std::uint64_t>(::getpid()) * 1000003u + static_cast<std::uint64_t>(attempt);
        // Hidden names such as ".app.ini.123456789" sit in the target's own folder, so the later
        // rename stays within one file system.
        temporary = "." + name + "." + std::to_string(salt % 1000000000u);
        const int fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is retried, up to 100 times; any other error returns -1 at
        // once.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Replaces the file by a complete new one, so that a failure leaves the old
// content as it was. The new file takes the name itself: a link there is
// replaced, never written through, and the folder is held from the start,
// so a folder swapped for a link meanwhile cannot redirect the write.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    const std::size_t slash = path.rfind('/');
    // "app.ini" gives "." and "app.ini", "/app.ini" gives "/" and "app.ini", and "/etc/x/app.ini"
    // gives "/etc/x" and "app.ini".
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat info {};
    // Only an existing regular file passes its permission bits on; otherwise the new file keeps
    // its creation mode.
    const bool existing = ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    std::string temporary;
    const int fd = CreateTemporaryIn(folder, name, temporary);
    bool ok = fd >= 0;
    if (ok) {
        // Mode, content and fsync all come before close, and close's result counts too, so the
        // rename only ever installs a complete file. On any failure the temporary is removed and
        // the old file is untouched.
        ok = (!existing || ::fchmod(fd, info.st_mode & 07777) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
        ok = (::close(fd) == 0) && ok;
        ok = ok && ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
        if (!ok)
            ::unlinkat(folder, temporary.c_str(), 0);
    }
    ::close(folder);
    return ok;
}

std::wstring TrimBlanks(const std::wstring& text)
{
    // Only spaces and tabs count as blanks.
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    const std::size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

std::wstring Folded(std::wstring text)
{
    // Lowers case in place, so that section and key names compare without regard to case.
    CharLowerW(text.data());
    return text;
}

// The section name of a "[name]" line.
std::optional<std::wstring> SectionOf(const std::wstring& line)
{
    const std::wstring trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed[0] != L'[')
        return std::nullopt;
    const std::size_t close = trimmed.find(L']');
    // An unclosed "[name" takes the rest of the line; "  [ Main ] x" gives "Main".
    return TrimBlanks(trimmed.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
}

struct KeyLine {
    std::wstring key;
    std::wstring value;
};

std::optional<KeyLine> KeyOf(const std::wstring& line)
{
    // The first "=" splits the line, so a value may hold more: " a = b=c " gives key "a" and value
    // "b=c".
    const std::size_t equals = line.find(L'=');
    if (equals == std::wstring::npos)
        return std::nullopt;
    return KeyLine{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

bool IsQuoted(const std::wstring& value)
{
    return value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front();
}

// Strips exactly one pair of matching outer quotes.
std::wstring Unquoted(const std::wstring& value) { return IsQuoted(value) ? value.substr(1, value.size() - 2) : value; }

// Where a key stands in the file: the index of its line, or the index to
// insert it at when the section has no such key; sectionFound tells which.
struct Place {
    bool sectionFound = false;
    bool keyFound = false;
    std::size_t line = 0;
    std::wstring value;
};

// With lines "[A]", "k=1", "", "[B]" and the missing key m in A, line moves to 1, then to 2 after
// "k=1", skips the blank, and stops at "[B]", so m is inserted before the blank line. With no
// matching section, sectionFound stays false and the writer appends at the end.
Place Find(const IniFile& ini, const std::wstring& section, const std::wstring& key)
{
    const std::wstring wantedSection = Folded(TrimBlanks(section));
    const std::wstring wantedKey = Folded(TrimBlanks(key));
    Place place;
    bool inSection = false;
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        const std::wstring& text = ini.lines[i].text;
        if (const auto name = SectionOf(text)) {
            if (inSection)
                break; // only the first matching section counts
            inSection = Folded(*name) == wantedSection;
            if (inSection) {
                place.sectionFound = true;
                place.line = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (const auto entry = KeyOf(text)) {
            if (Folded(entry->key) == wantedKey) {
                place.keyFound = true;
                place.line = i;
                place.value = Unquoted(entry->value);
                return place;
            }
        }
        if (!TrimBlanks(text).empty())
            place.line = i + 1; // after the section's last non-blank line
    }
    return place;
}

bool HasLineBreak(const std::wstring& text) { return text.find_first_of(L"\r\n") != std::wstring::npos; }

// The value as written: quoted when reading would otherwise change it.
std::wstring Stored(const std::wstring& value)
{
    // Reading trims blanks and strips quotes, so such values are wrapped in double quotes: " a" is
    // stored as "\" a\"", and 'x' with its quotes as "\"'x'\"", and both read back unchanged.
    const bool loses = !value.empty() && (value.front() == L' ' || value.front() == L'\t' || value.back() == L' ' ||
                                          value.back() == L'\t' || IsQuoted(value));
    return loses ? L"\"" + value + L"\"" : value;
}

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPWSTR returned, DWORD size,
                               LPCWSTR file)
{
    // Without a buffer there is nowhere to put even the terminator, so 0 is returned.
    if (!returned || size == 0)
        return 0;
    std::wstring value = defaultText ? defaultText : L"";
    if (section && key && file) {
        IniFile ini;
        Found found = Found::Nothing;
        {
            // The lock is held only while the file is read; Find runs on this call's own copy.
            std::lock_guard<std::mutex> lock(ProfileMutex());
            found = ReadIni(win::ToUtf8(file), ini);
        }
        if (found == Found::File) {
            Place place = Find(ini, section, key);
            if (place.keyFound)
                value = std::move(place.value);
        }
    }
    // Excess text is cut silently: with size 4 and the value "hello", "hel" is copied and 3
    // returned, the terminator not counted.
    const std::size_t copied = std::min<std::size_t>(value.size(), size - 1);
    std::wmemcpy(returned, value.data(), copied);
    returned[copied] = L'\0';
    return static_cast<DWORD>(copied);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    if (!section || !key || !value || !file)
        return FALSE;
    const std::wstring sectionText = TrimBlanks(section);
    const std::wstring keyText = TrimBlanks(key);
    const std::wstring valueText = value;
    // A line break would split the entry into extra lines when read back.
    if (HasLineBreak(sectionText) || HasLineBreak(keyText) || HasLineBreak(valueText))
        return FALSE;
    // A "]" would end the section header early, an "=" in the key would shift the split, and a key
    // starting with "[" would read as a section.
    if (sectionText.find(L']') != std::wstring::npos || keyText.empty() || keyText.find(L'=') != std::wstring::npos ||
        keyText[0] == L'[')
        return FALSE;
    const std::string path = win::ToUtf8(file);
    if (path.empty())
        return FALSE;

    std::lock_guard<std::mutex> lock(ProfileMutex());
    IniFile ini;
    // A missing file starts empty and is written as ANSI; an unreadable one is never overwritten.
    if (ReadIni(path, ini) == Found::Unreadable)
        return FALSE;
    const Line keyLine{keyText + L"=" + Stored(valueText), L"\r\n"};
    const Place place = Find(ini, sectionText, keyText);
    if (place.keyFound) {
        // Only the text is replaced, so the line keeps its own ending.
        ini.lines[place.line].text = keyLine.text;
    } else {
        std::size_t at = place.line;
        std::vector<Line> added{keyLine};
        // A missing section is appended at the end, with its header first and then the key.
        if (!place.sectionFound) {
            at = ini.lines.size();
            added.insert(added.begin(), Line{L"[" + sectionText + L"]", L"\r\n"});
        }
        // The file "[A]\r\nk=1" has no final break, so inserting at index 2 first gives "k=1" an
        // ending; otherwise the new line would join it.
        if (at > 0 && ini.lines[at - 1].ending.empty())
            ini.lines[at - 1].ending = L"\r\n";
        ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    }
    // The lock is still held through the rename, so two writers in this process cannot each drop
    // the other's change.
    return ReplaceFile(path, Serialise(ini)) ? TRUE : FALSE;
}
