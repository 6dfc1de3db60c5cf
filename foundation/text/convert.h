#pragma once
// Conversions between wide text, UTF-8 and the process's ANSI and OEM code
// pages. The text ends at its first NUL, as the system's conversions read it.
// UTF-8 converts with win/utf8.h (ill-formed input becomes U+FFFD) and never
// fails. The bool forms leave `out` as it was when they fail; the value forms
// give an empty text instead.

#include <exception>
#include <string>

bool Utf8ToUnicode(const std::string& text, std::wstring& out);
std::wstring Utf8ToUnicode(const std::string& text);

bool UnicodeToUtf8(const std::wstring& text, std::string& out);
std::string UnicodeToUtf8(const std::wstring& text);
// The name the engine's calls into the imaging library use; the same conversion.
std::string WideToUtf8(const std::wstring& text);
// The names the application layer gives the same conversions; TextToOemText
// gives the OEM code page.
std::wstring Utf8ToText(const std::string& text);
std::string TextToUtf8(const std::wstring& text);
std::string TextToUtf8String(const std::wstring& text);
std::string TextToOemText(const std::wstring& text);

bool AnsiToUnicode(const std::string& text, std::wstring& out);
std::wstring AnsiToUnicode(const std::string& text);

// Gives out narrow text in the OEM code page (not the ANSI one).
bool UnicodeToAnsi(const std::wstring& text, std::string& out);
std::string UnicodeToAnsi(const std::wstring& text);

// UTF-8 in, OEM code page out.
bool Utf8ToAnsi(const std::string& text, std::string& out);
std::string Utf8ToAnsi(const std::string& text);

bool AnsiToUtf8(const std::string& text, std::string& out);
std::string AnsiToUtf8(const std::string& text);

std::wstring UnicodeToUnicode(const std::wstring& text);

// The exception's message read as ANSI text, or as UTF-8.
std::wstring GetExceptionText(const std::exception& e);
std::wstring GetExceptionTextUtf8(const std::exception& e);
