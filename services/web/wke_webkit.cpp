#include "web/wke_webkit.h"

namespace SOUI {

SWkeWebkit::SWkeWebkit() = default;
SWkeWebkit::~SWkeWebkit() = default;

SWkeWebkit* SWkeWebkit::FromView(wkeWebView) { return nullptr; }

CSize SWkeWebkit::GetContentSize() { return CSize(0, 0); }

void SWkeWebkit::LoadUrl() {}

} // namespace SOUI
