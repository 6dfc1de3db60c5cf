// A helper module for the module loader's tests: one export that hands out an
// interface, one that hands out none, and a plain function.

// The interface as the test declares it: a type of the program, not of this
// module alone, so that both sides name the same type.
struct ICounter {
    virtual int Next() = 0;

protected:
    ~ICounter() = default;
};

namespace {

struct Counter : ICounter {
    int Next() override { return ++value; }
    int value = 40;
};

Counter g_counter;

} // namespace

extern "C" __attribute__((visibility("default"))) void* getCounterInterface()
{
    return static_cast<ICounter*>(&g_counter);
}

extern "C" __attribute__((visibility("default"))) void* getNothing() { return nullptr; }

extern "C" __attribute__((visibility("default"))) int addNumbers(int a, int b) { return a + b; }
