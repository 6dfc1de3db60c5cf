#pragma once
// Reference counting for shared toolkit objects (skins, bitmaps, style pools,
// adapters, observers): the last Release calls OnFinalRelease, which deletes.

#include <atomic>
#include <utility>

namespace SOUI {

class IObjRef {
public:
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    virtual void OnFinalRelease() = 0;

protected:
    virtual ~IObjRef() = default;
};

template <class Base>
class TObjRefImpl : public Base {
public:
    using Base::Base;
    TObjRefImpl() = default;
    // A copy is a new object with its own single reference.
    TObjRefImpl(const TObjRefImpl& o) : Base(o) {}
    TObjRefImpl& operator=(const TObjRefImpl&) = delete;
    long AddRef() override { return ++m_refs; }
    long Release() override
    {
        const long left = --m_refs;
        if (left == 0)
            this->OnFinalRelease();
        return left;
    }
    void OnFinalRelease() override { delete this; }

private:
    std::atomic<long> m_refs{1};
};

// Holds one reference; assigning a raw pointer adds a reference.
template <class T>
class SAutoRefPtr {
public:
    SAutoRefPtr() = default;
    SAutoRefPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    SAutoRefPtr(const SAutoRefPtr& o) : SAutoRefPtr(o.m_p) {}
    SAutoRefPtr(SAutoRefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~SAutoRefPtr()
    {
        if (m_p)
            m_p->Release();
    }
    SAutoRefPtr& operator=(SAutoRefPtr o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    // Takes over a reference the caller already owns (a new object's first one).
    void Attach(T* p)
    {
        if (m_p)
            m_p->Release();
        m_p = p;
    }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    operator T*() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Wraps a newly created object (reference count 1) without adding a reference.
template <class T>
SAutoRefPtr<T> AdoptRef(T* p)
{
    SAutoRefPtr<T> r;
    r.Attach(p);
    return r;
}

} // namespace SOUI
