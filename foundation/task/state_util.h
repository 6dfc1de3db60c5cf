#pragma once
// A word of flag bits.

#include <cstdint>

class CStateUtil {
public:
    CStateUtil() = default;
    CStateUtil(const CStateUtil&) = default;
    CStateUtil& operator=(const CStateUtil&) = default;
    // Virtual so that a derived object deleted through this base is destroyed whole.
    virtual ~CStateUtil() = default;

    virtual void Set(std::uint32_t value) { m_state = value; }
    virtual void Add(std::uint32_t value) { m_state |= value; }
    virtual void Remove(std::uint32_t value) { m_state &= ~value; }
    // True when every bit of `value` is set.
    virtual bool Has(std::uint32_t value) const { return (m_state & value) == value; }

protected:
    std::uint32_t m_state = 0;
};
