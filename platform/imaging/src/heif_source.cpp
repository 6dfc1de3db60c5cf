#include "heif_source.h"

#include <algorithm>

#include "file_io.h"
#include "heif_grid_data.h"

namespace imaging {

HeifSource::HeifSource() = default;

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

const MetaBoxes* SourceMeta(HeifSource& source)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!source.metaTried && Head(source, data, size)) {
        source.metaTried = true;
        source.metaRead = ReadMeta(data, size, source.meta);
    }
    return source.metaRead ? &source.meta : nullptr;
}

const PrimaryItem& SourcePrimaryItem(HeifSource& source)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (source.itemRead || !Head(source, data, size))
        return source.item;
    source.itemRead = true;
    PrimaryItem& item = source.item;
    if (const MetaBoxes* meta = SourceMeta(source))
        ReadPrimaryItem(*meta, data, size, item);
    // A grid's description past those bytes is read where it lies.
    if (item.gridDataLength > 0) {
        unsigned char bytes[16];
        const size_t length = size_t(std::min<uint64_t>(item.gridDataLength, sizeof bytes));
        const uint64_t fileSize = FileSize(source);
        GridData grid;
        if (source.file && item.gridDataOffset <= fileSize && item.gridDataLength <= fileSize - item.gridDataOffset &&
            !source.file->ReadAt(size_t(item.gridDataOffset), bytes, length) && ParseGridData(bytes, length, grid)) {
            item.canvasWidth = grid.width;
            item.canvasHeight = grid.height;
        } else {
            item.gridUnreadable = true;
        }
    }
    return item;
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

bool HeadThroughMeta(const HeifSource& source, std::vector<unsigned char>& head)
{
    if (!source.file) {
        head.clear();
        return false;
    }
    return !ReadThroughMeta(*source.file, head);
}

DerivedItems SourceDerivedItems(const HeifSource& source)
{
    std::vector<unsigned char> head;
    if (HeadThroughMeta(source, head))
        return CheckDerivedItems(head.data(), head.size());
    return CheckDerivedItems(source.data.data(), source.data.size());
}

} // namespace imaging
