#include "sys/running_instance.h"

#include <mutex>

#include "base/product.h"
#include "sys/single_exe.h"

bool ActivateRunningInstance()
{
    static std::mutex lock;
    // Holds the lock for the life of the process once it is the first copy.
    static CSingleExe instance(RUNNING_INSTANCE_LOCK, PRODUCT_WINDOW_CLASS, PRODUCT_DISPLAY_NAME);
    std::lock_guard guard(lock);
    instance.SetTimeout(0);
    return !instance.Check();
}
