#pragma once
// SStarsRating ("starsrating"): a row of stars; the pointer chooses how many
// are highlighted. A click is the kit's ordinary command of the control's id:
// the control itself only tracks the pointer.
//
// Attributes: "starfore" and "starchoose" (the normal and the chosen star's
// skin, by name at the control's scale), "stargap" (pixels between stars),
// "starnums" (stars, 1 by default) and "starchoosenums" (chosen stars, 1 by
// default).

#include "soui/swnd.h"

namespace SOUI {

class SStarsRating : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"starsrating")
public:
    using BaseClass = SWindow;
    ~SStarsRating() override = default;

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    // With a normal-star skin w x h: n stars and the gaps between them, plus
    // the padding; without one, the kit's own measure.
    CSize GetDesiredSize(int widthHint, int heightHint) override;

    int GetChooseNums() const { return m_chooseNums; }
    int GetStarNums() const { return m_starNums; }
    int GetStarGap() const { return m_starGap; }
    ISkinObj* GetStarFore() const { return m_starFore; }
    ISkinObj* GetStarChoose() const { return m_starChoose; }

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnScaleChanged(int scale) override;

private:
    static const AttrTable<SStarsRating>& Attributes();
    // Star i of the row: its own size, one gap after the one before.
    CRect StarRect(int index, CSize star) const;
    void DrawStars(SRenderTarget& rt, ISkinObj* skin, int count) const;
    void OnMouseMove(CPoint pt);

    SAutoRefPtr<ISkinObj> m_starFore;
    SAutoRefPtr<ISkinObj> m_starChoose;
    std::wstring m_starForeName;
    std::wstring m_starChooseName;
    int m_starGap = 0;
    int m_starNums = 1;
    int m_chooseNums = 1;
};

} // namespace SOUI
