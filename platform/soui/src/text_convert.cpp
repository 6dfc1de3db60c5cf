#include "soui/types.h"
#include "win/utf8.h"

// The toolkit's names for the program's UTF-8 conversion.
namespace SOUI {

std::string S_W2U8(const std::wstring& text) { return win::ToUtf8(text.c_str()); }

std::wstring S_U82W(const std::string& text) { return win::FromUtf8(text.c_str()); }

} // namespace SOUI
