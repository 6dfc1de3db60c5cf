/*
 * Builds the one constant table of the codec functions linked into this binary, stamped with
 * kCodecTableVersion so that a loader can refuse a table from another build.
 */
#include "codec_table.h"

#include "emf_reader.h"
#include "livp_reader.h"
#include "raw_reader.h"
#include "svg_reader.h"
#include "vector_writers.h"
#include "vips_reduce.h"

namespace imaging {

const CodecTable& LinkedCodecs()
{
    static constexpr CodecTable table{kCodecTableVersion, ReadSvg,  EmfToSvg, ReadRaw,
                                      ExtractLivpStill,   WritePdf, WriteSvg, ReduceLanczos};
    return table;
}

} // namespace imaging
