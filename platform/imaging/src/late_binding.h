#pragma once
// A library mapped only when first needed (dlopen) and its functions bound
// by export name, as a table like the optional codecs' (codec_table.h): a
// struct whose members are the functions, each declared by the function's
// name written once, from which its type (the header's declaration) and
// its export name both come,
//
//     struct Vips : LateLibrary {
//         LATE_FUNCTION(init, vips_init);
//     };
//
// and called like the functions themselves once Open has bound them all.

#include <dlfcn.h>

#include <string>
#include <vector>

#include "error.h"

namespace imaging {

class LateLibrary {
public:
    LateLibrary() = default;
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Opens `file` for good (the functions stay bound for the process) and
    // binds every function declared, once. Unsupported, in the dynamic
    // linker's words (dlerror), when the file cannot be loaded or lacks one.
    Error Open(const std::string& file)
    {
        void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library)
            return Error(ErrorCode::Unsupported, file + " cannot be loaded (" + LinkerReason() + ")");
        for (const Entry& entry : m_entries) {
            dlerror();
            void* symbol = dlsym(library, entry.name);
            if (!symbol)
                return Error(ErrorCode::Unsupported, file + " lacks " + entry.name + " (" + LinkerReason() + ")");
            entry.assign(entry.slot, symbol);
        }
        return {};
    }

    // For LateFunction: a function to bind into `slot`.
    void Declare(const char* name, void* slot, void (*assign)(void* slot, void* symbol))
    {
        m_entries.push_back({name, slot, assign});
    }

private:
    struct Entry {
        const char* name;
        void* slot;
        void (*assign)(void* slot, void* symbol);
    };

    static std::string LinkerReason()
    {
        const char* why = dlerror();
        return why ? why : "no reason given";
    }

    std::vector<Entry> m_entries;
};

// One function of a LateLibrary; null until the library is open.
template <class F>
class LateFunction {
public:
    LateFunction(LateLibrary* library, const char* name) { library->Declare(name, &m_function, &Assign); }
    LateFunction(const LateFunction&) = delete;
    LateFunction& operator=(const LateFunction&) = delete;

    // Makes the member callable as the function itself.
    operator F() const { return m_function; }

private:
    static void Assign(void* slot, void* symbol) { *static_cast<F*>(slot) = reinterpret_cast<F>(symbol); }

    F m_function = nullptr;
};

} // namespace imaging

// A member `member` of a LateLibrary bound to the function `symbol`, typed as
// the header declares it: a type that differs from the export's cannot be
// written.
#define LATE_FUNCTION(member, symbol)                                                                                  \
    ::imaging::LateFunction<decltype(&::symbol)> member { this, #symbol }
