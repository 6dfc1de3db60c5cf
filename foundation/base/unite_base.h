#pragma once
// The common base of the utility classes that report failure by returning
// false and leaving a text in their error buffer. A second buffer is kept for
// information texts.

#include "base/text_buf.h"

class CUniteBase {
public:
    CUniteBase() = default;
    CUniteBase(const CUniteBase&) = delete;
    CUniteBase& operator=(const CUniteBase&) = delete;

    // The order of these virtual operations is fixed; subclasses append
    // their own after them.
    virtual ~CUniteBase() = default;
    virtual void init() {}
    virtual const wchar_t* getErrBuf();
    virtual const wchar_t* clearErrBuf();
    virtual const wchar_t* getInfoBuf();
    virtual const wchar_t* clearInfoBuf();
    virtual const wchar_t* getErr();
    virtual const wchar_t* clearErr();
    virtual const wchar_t* getInfo();
    virtual const wchar_t* clearInfo();

protected:
    // Declared in this order so that the info buffer is released first.
    CTextBuf m_err;
    CTextBuf m_info;
};
