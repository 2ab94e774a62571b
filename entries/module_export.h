#pragma once
// Marks a module's entry symbol as exported. Linux: default visibility (everything else is
// hidden, and the version script lists the same names). Windows: nothing here, as the module's
// .def file alone names what the DLL exports.
#if defined(_WIN32)
#define ZIB_MODULE_EXPORT
#else
#define ZIB_MODULE_EXPORT __attribute__((visibility("default")))
#endif
