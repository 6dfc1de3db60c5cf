// The all-in-one form's codecs: linked in, nothing to load.

#include "codec_loader.h"

namespace imaging {

Error OptionalCodecs(const std::string&, const CodecTable*& codecs)
{
    codecs = &LinkedCodecs();
    return {};
}

} // namespace imaging
