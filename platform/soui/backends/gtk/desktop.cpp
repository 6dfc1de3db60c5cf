#include "soui_gtk/desktop.h"

#include <memory>

#include "soui_gtk/gtk_backend.h"
#include "soui_gtk/gtk_desktop_services.h"

namespace SOUI {

bool UseDesktopBackend()
{
    // One desktop for the life of the program, as GTK itself.
    static std::unique_ptr<SGtkBackend> backend;
    static std::unique_ptr<SGtkDesktopServices> services;
    if (!backend) {
        backend = SGtkBackend::Open();
        if (!backend)
            return false;
        services = std::make_unique<SGtkDesktopServices>(backend.get());
    }
    SetBackend(backend.get());
    SetDesktopServices(services.get());
    return true;
}

} // namespace SOUI
