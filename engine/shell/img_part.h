#pragma once
// A page of the main window as the controller uses it. The pages themselves
// (start page and conversion page) belong to the application.

#include <memory>

#include "win/types.h"

class CIAdapterData;
class CImgParam;

class IImgPart {
public:
    virtual ~IImgPart() = default;

    // Refreshes the page from the parameters (the start page does nothing).
    virtual void UpdateUI() = 0;
    // Binds the page's list view to the file list.
    virtual void SetAdapter(std::shared_ptr<CIAdapterData> list) = 0;
    virtual void SetParam(CImgParam* param) = 0;
    // The start button reads "停止转换" while running, else "开始转换".
    virtual void UpdateStartButton(bool running) = 0;
    // The overall bar, its percent text and the count text.
    virtual void UpdateProgress() = 0;
    // The main window's handle: the engine's notify window and dialog owner.
    virtual HWND GetHostWnd() = 0;
};

// The page host: page 0 is the start page, page 1 the conversion page.
class IImgPartMgr {
public:
    virtual ~IImgPartMgr() = default;
    // Makes a page current: it gets the parameters, is initialised and shown.
    virtual void SwitchPart(unsigned index) = 0;
    virtual unsigned GetCurrentIndex() = 0;
    // The current page; never null once the host is built.
    virtual IImgPart* GetCurrentPart() = 0;
};
