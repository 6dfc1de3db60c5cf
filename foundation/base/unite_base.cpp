/*
 * The Buf methods read or clear the two text buffers, and the short names forward to them by
 * virtual call, so a subclass that overrides a Buf method changes both.
 */
#include "base/unite_base.h"

const wchar_t* CUniteBase::getErrBuf() { return m_err.text(); }

const wchar_t* CUniteBase::clearErrBuf() { return m_err.clear(); }

const wchar_t* CUniteBase::getInfoBuf() { return m_info.text(); }

const wchar_t* CUniteBase::clearInfoBuf() { return m_info.clear(); }

const wchar_t* CUniteBase::getErr() { return getErrBuf(); }

const wchar_t* CUniteBase::clearErr() { return clearErrBuf(); }

const wchar_t* CUniteBase::getInfo() { return getInfoBuf(); }

const wchar_t* CUniteBase::clearInfo() { return clearInfoBuf(); }
