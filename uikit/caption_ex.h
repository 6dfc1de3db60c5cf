#pragma once
// SCaptionEx ("captionex"): a caption that either drags its host window (host
// drag, the default) or moves itself inside the host (self drag).

#include "soui/controls/basic_controls.h"

namespace SOUI {

class SCaptionEx : public SCaption {
    SOUI_CLASS_NAME(SCaption, L"captionex")
public:
    using BaseClass = SCaption;
    enum Mode { SelfDrag = 0, HostDrag = 1 };

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    int m_mode = HostDrag;
    bool m_dragging = false;
    CPoint m_last;
};

} // namespace SOUI
