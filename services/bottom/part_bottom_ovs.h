#pragma once
// SPartBottomOvs: the bottom bar the main window builds. Its ad area stays
// off (the ad module is still loaded), and its support button opens the
// contact page.

#include "bottom/part_bottom.h"

class SPartBottomOvs : public SPartBottom {
public:
    SPartBottomOvs(SOUI::SHostWnd* host, SOUI::SCtrlPart* part);
    ~SPartBottomOvs() override;

    bool OnCustomerButton() override;
};
