// A crash module without its export.

extern "C" __attribute__((visibility("default"))) int somethingElse() { return 0; }
