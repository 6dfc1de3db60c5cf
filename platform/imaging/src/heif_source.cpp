/*
 * Answers questions about a HEIF source's boxes lazily, keeping each answer in the HeifSource.
 * Bytes come from `data` when the whole file is in memory, otherwise from `head` and, for reads
 * further on, from `file`. SourceMeta parses the 'meta' box once, and the primary item, layout and
 * decode graph are each built from it on their first call.
 */
#include "heif_source.h"

#include <algorithm>
#include <utility>

#include "file_io.h"

namespace imaging {

HeifSource::HeifSource() = default;

// Derived members are destroyed before the base's, so without these resets the reader and bytes
// would go before the context that reads them. The handle is released before the context it came
// from.
HeifSource::~HeifSource()
{
    handle.reset();
    context.reset();
}

Error ReadFailure(const HeifSource& source) { return source.reader ? source.reader->failure : Error(); }

size_t FileSize(const HeifSource& source) { return source.file ? source.file->Size() : source.data.size(); }

bool Head(const HeifSource& source, const unsigned char*& data, size_t& size)
{
    const std::vector<unsigned char>& head = source.data.empty() ? source.head : source.data;
    data = head.data();
    size = head.size();
    return !head.empty();
}

ReadItemBytes SourceBytes(const HeifSource& source, std::string pastTheEnd)
{
    if (source.file)
        return FileBytes(*source.file, std::move(pastTheEnd));
    // The reader refers to `source.data` and must not outlive the source. The check avoids
    // overflow: with offset 10 and size 2^64−5, `offset + size` would wrap below the data's size.
    return [&data = source.data, pastTheEnd = std::move(pastTheEnd)](uint64_t offset, size_t size, unsigned char* out) {
        if (offset > data.size() || size > data.size() - offset)
            return Error(ErrorCode::Unreadable, pastTheEnd);
        std::copy_n(data.data() + offset, size, out);
        return Error();
    };
}

const MetaBoxes* SourceMeta(HeifSource& source)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    // With no head, metaTried stays false and a later call tries again.
    if (!source.metaTried && Head(source, data, size)) {
        source.metaTried = true;
        source.metaRead = ReadMeta(data, size, source.meta);
    }
    return source.metaRead ? &source.meta : nullptr;
}

const PrimaryItem& SourcePrimaryItem(HeifSource& source)
{
    if (source.itemRead)
        return source.item;
    // The flag is set first, so a failed read leaves the default item and is not retried.
    source.itemRead = true;
    if (const MetaBoxes* meta = SourceMeta(source))
        ReadPrimaryItem(*meta, source.item);
    return source.item;
}

const Error& SourceLayout(HeifSource& source)
{
    if (!source.layoutRead) {
        source.layoutRead = true;
        const unsigned char* data = nullptr;
        size_t size = 0;
        source.layoutDeclines = Head(source, data, size)
                                    ? ReadHevcLayout(SourceMeta(source), data, size, source.layout)
                                    : Error(ErrorCode::Unsupported, "the file's head cannot be read");
    }
    return source.layoutDeclines;
}

const DecodeGraph& SourceGraph(HeifSource& source)
{
    if (source.graphRead)
        return source.graph;
    source.graphRead = true;
    const unsigned char* data = nullptr;
    size_t size = 0;
    const MetaBoxes* meta = SourceMeta(source);
    if (meta && Head(source, data, size))
        source.graph = ReadDecodeGraph(
            *meta, data, size, FileSize(source),
            SourceBytes(source, "is damaged: the description of its grid lies past the end of the file"));
    return source.graph;
}

DerivedItems SourceDerivedItems(const HeifSource& source)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    // This is not cached: each call checks the head again.
    return Head(source, data, size) ? CheckDerivedItems(data, size) : DerivedItems();
}

} // namespace imaging
