#pragma once
// A process-wide object of class T, created on first use and deleted on
// request. UI thread only.

namespace ShareCode {

template <class T>
class SingletonCls {
public:
    static T* GetInstance()
    {
        if (Slot() == nullptr)
            Slot() = new T;
        return Slot();
    }
    // Deletes the object (nothing when there is none); the next use makes a new one.
    static void DestroyInstance()
    {
        T* instance = Slot();
        Slot() = nullptr;
        delete instance;
    }

protected:
    SingletonCls() = default;
    ~SingletonCls() = default;

private:
    static T*& Slot()
    {
        static T* instance = nullptr;
        return instance;
    }
};

} // namespace ShareCode
