/* The program's version record, linked into each of its binaries: an ELF
 * note (owner "BVHEIC", type 1) holding major, minor, build and revision as
 * four 32-bit numbers. QueryFileVersion reads it back from a file. */

#include <stdint.h>

struct bvheic_version_note {
    uint32_t namesz;
    uint32_t descsz;
    uint32_t type;
    char name[8]; /* "BVHEIC" and its NUL, padded to 4 bytes */
    uint32_t desc[4];
};

__attribute__((used, section(".note.bvheic.version"), aligned(4)))
static const struct bvheic_version_note bvheic_version_note = {
    7, 16, 1, "BVHEIC",
    {BVHEIC_VERSION_MAJOR, BVHEIC_VERSION_MINOR, BVHEIC_VERSION_BUILD, BVHEIC_VERSION_REVISION}};
