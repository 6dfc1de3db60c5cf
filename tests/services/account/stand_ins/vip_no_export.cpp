// An account module without its export.

extern "C" __attribute__((visibility("default"))) int NotTheAccountExport() { return 0; }
